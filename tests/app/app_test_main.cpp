// The kit starts once for the whole test run, as its own main() would before UIAppMain.
#include <gtest/gtest.h>

#include "kit.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    kit::Startup startup(argc, argv);
    return RUN_ALL_TESTS();
}
