// Runs the kit tests inside one kit start-up on Qt's offscreen platform.
#include <gtest/gtest.h>

#include <cstdlib>

#include "kit.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testing::InitGoogleTest(&argc, argv);
    kit::Startup startup(argc, argv);
    return RUN_ALL_TESTS();
}
