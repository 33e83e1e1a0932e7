// The optimised engine translates a generated calendar byte for byte as the plain passes do.

#include "output_check.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "workload.h"

namespace fs = std::filesystem;

class Generated_calendar : public testing::TestWithParam<bool> {
  protected:
    // Runs once for the whole suite, before the Off and On instances, so both instances read the
    // same calendar and dictionary. Each instance writes to its own "off" or "on" scratch folder.
    static void SetUpTestSuite() {
        fs::create_directories(folder());
        // The calendar has 10,000 lines generated from seed 7, and the dictionary has 1,500
        // entries.
        workload::write_calendar(folder() / "calendar.txt", 10'000, 7);
        workload::write_dictionary(folder() / "dictionary.txt", workload::make_dictionary(1'500));
    }
    static fs::path folder() { return fs::current_path() / "output_check"; }
};

TEST_P(Generated_calendar, TranslatesAsThePlainPasses) {
    const Comparison result =
        compare_with_plain_passes(folder() / "calendar.txt", folder() / "dictionary.txt",
                                  folder() / (GetParam() ? "on" : "off"), all_options(GetParam()));
    EXPECT_TRUE(result.same) << result.detail;
}

// testing::Bool() yields false and then true, and the name generator labels those instances Off
// and On.
INSTANTIATE_TEST_SUITE_P(AllOptions, Generated_calendar, testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });
