// Flag parsing: good flags land in the options, anything else is refused (exit 2 in main).
#include "tools/cli_options.h"

#include <gtest/gtest.h>

namespace {

TEST(CliOptionsTest, ReadsAFullHeadlessCommandLine) {
  const auto r =
      tools::parseCli({"--headless", "--data-dir", "/tmp/x", "--autopilot", "--level", "7", "--run-for", "2.5",
                       "--platform", "android", "--ads", "delay:3", "--store", "cancel", "--test-mode", "stub_test"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.dataDir, "/tmp/x");
  EXPECT_EQ(r.options.level, 7);
  EXPECT_DOUBLE_EQ(*r.options.runFor, 2.5);
  EXPECT_EQ(r.options.platform, "android");
  EXPECT_EQ(r.options.testMode, "stub_test");
  EXPECT_EQ(tools::parseCli({"--level", "free"}).options.level, 0);
}

class BadFlags : public ::testing::TestWithParam<std::vector<std::string>> {};
TEST_P(BadFlags, AreRefusedWithAReason) { EXPECT_NE(tools::parseCli(GetParam()).error, ""); }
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

}  // namespace
