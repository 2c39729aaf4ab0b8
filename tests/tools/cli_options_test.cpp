// Flag parsing: good flags land in the options, anything else is refused (exit 2 in main).
#include "tools/cli_options.h"

#include <gtest/gtest.h>

namespace {

// Parses one long list in which each flag has a good value, then reads the options back. `--ads
// delay:3` and `--store cancel` are checked only through the empty error.
TEST(CliOptionsTest, ReadsAFullHeadlessCommandLine) {
  const auto r =
      tools::parseCli({"--headless", "--data-dir", "/tmp/x", "--autopilot", "--level", "7", "--run-for", "2.5",
                       "--platform", "android", "--ads", "delay:3", "--store", "cancel", "--test-mode", "stub_test"});
  // The test stops here on a refused line, because `runFor` is dereferenced below and may hold
  // nothing then.
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.dataDir, "/tmp/x");
  EXPECT_EQ(r.options.level, 7);
  EXPECT_DOUBLE_EQ(*r.options.runFor, 2.5);
  EXPECT_EQ(r.options.platform, "android");
  EXPECT_EQ(r.options.testMode, "stub_test");
  // `free` is the one spelling that gives level 0: the digit `0` itself is refused in the cases of
  // BadFlags.
  EXPECT_EQ(tools::parseCli({"--level", "free"}).options.level, 0);
}

// Each parameter is a whole argument list. Only the presence of a reason is checked, so messages
// can be reworded without touching these cases.
class BadFlags : public ::testing::TestWithParam<std::vector<std::string>> {};
TEST_P(BadFlags, AreRefusedWithAReason) { EXPECT_NE(tools::parseCli(GetParam()).error, ""); }
// The cases cover a missing value, text or `nan` where a number belongs, a number with a tail
// (`3x`) and values just outside the range, such as levels 0 and 11. `--data-dir --headless` shows
// that a flag is not swallowed as the value of the one before it, and `--autopilot` alone is
// refused although it passes together with a level.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadFlags,
    ::testing::Values(std::vector<std::string>{"--bogus"}, std::vector<std::string>{"--run-for"},
                      std::vector<std::string>{"--run-for", "abc"}, std::vector<std::string>{"--run-for", "-1"},
                      std::vector<std::string>{"--run-for", "nan"}, std::vector<std::string>{"--level", "11"},
                      std::vector<std::string>{"--level", "0"}, std::vector<std::string>{"--level", "3x"},
                      std::vector<std::string>{"--data-dir", "--headless"}, std::vector<std::string>{"--autopilot"},
                      std::vector<std::string>{"--platform", "ios"}, std::vector<std::string>{"--ads", "delay:x"},
                      std::vector<std::string>{"--frame-dt", "0"}, std::vector<std::string>{"--test-mode", "STUB"},
                      std::vector<std::string>{"--test-mode"}));

// Numbers out of range and flags that cannot go together: each would otherwise run zero frames,
// hang, use the player's real folder or quietly do something else, and exit 0.
class RefusedFlags : public ::testing::TestWithParam<std::pair<std::vector<std::string>, const char*>> {};
// The second half of the pair is a piece of the expected message, so the user is told the bound or
// the clashing flag and not merely that something was wrong.
TEST_P(RefusedFlags, NameTheirBound) {
  const auto r = tools::parseCli(GetParam().first);
  EXPECT_NE(r.error.find(GetParam().second), std::string::npos) << r.error;
}
// The frame step has two ranges: with `--headless --run-for` the message gives 0.001 as the lowest
// step, so 1e-9 is refused although it is positive, while a line without them is told `(0, 0.25]`.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedFlags,
    ::testing::Values(
        std::pair<std::vector<std::string>, const char*>{{"--headless", "--run-for", "1e308"}, "0-3600"},
        std::pair<std::vector<std::string>, const char*>{{"--headless", "--run-for", "3600.5"}, "0-3600"},
        std::pair<std::vector<std::string>, const char*>{{"--headless", "--run-for", "1", "--frame-dt", "1e-50"},
                                                         "[0.001, 0.25]"},
        std::pair<std::vector<std::string>, const char*>{{"--headless", "--run-for", "1", "--frame-dt", "1e-9"},
                                                         "[0.001, 0.25]"},
        std::pair<std::vector<std::string>, const char*>{{"--frame-dt", "0.3"}, "(0, 0.25]"},
        std::pair<std::vector<std::string>, const char*>{{"--screenshot", "x.png", "--at", "1e9"}, "0-3600"},
        std::pair<std::vector<std::string>, const char*>{{"--ads", "delay:1e12"}, "0-3600"},
        std::pair<std::vector<std::string>, const char*>{{"--headless", "--run-for", "1", "--data-dir", ""},
                                                         "needs a folder"},
        std::pair<std::vector<std::string>, const char*>{{"--scene", "Menu", "--level", "1"}, "--scene"},
        std::pair<std::vector<std::string>, const char*>{{"--headless", "--screenshot", "x.png"}, "--headless"},
        std::pair<std::vector<std::string>, const char*>{{"--headless", "--run-for", "1", "--fullscreen"},
                                                         "--headless"},
        std::pair<std::vector<std::string>, const char*>{{"--headless", "--run-for", "1", "--dev-overlay"},
                                                         "--headless"},
        std::pair<std::vector<std::string>, const char*>{{"--headless", "--run-for", "1", "--at", "4"},
                                                         "--screenshot"}));

TEST(CliOptionsTest, BoundsThemselvesAreAccepted) {
  EXPECT_EQ(tools::parseCli({"--headless", "--run-for", "3600", "--frame-dt", "0.001"}).error, "");
  EXPECT_EQ(tools::parseCli({"--screenshot", "x.png", "--at", "3600", "--frame-dt", "0.25"}).error, "");
}

}  // namespace
