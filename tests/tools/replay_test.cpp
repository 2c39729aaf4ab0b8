// `zindrel --headless --replay FILE`: an autopilot flight's best-run file flown again from its
// inputs alone ends with the same result line and, bit for bit, the same final pose; a file
// that is not a sane run stops the replay with exit code 2 and a plain message.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "src/level/best_run.h"
#include "tests/support/binary_run.h"
#include "tests/support/temp_dir.h"

namespace {

using testkit::Outcome;

// The binary headless, with `dir` as its data folder.
Outcome run(const testkit::TempDir& dir, const std::string& args) {
  return testkit::runZindrel(dir, "--headless " + args);
}

std::string resultLine(const std::string& out) {
  const auto at = out.find("result: ");
  return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

TEST(Replay, AnAutopilotRunFlownAgainFromItsInputsEndsTheSameBitForBit) {
  testkit::TempDir flight;
  // Frames that do not divide the physics step: the replay must reproduce them too.
  const Outcome recorded = run(flight, "--autopilot --level 3 --frame-dt 0.013");
  ASSERT_EQ(recorded.rc, 0) << recorded.out;
  const std::string file = flight.file("best_run_level_03.bin");
  ASSERT_TRUE(std::filesystem::exists(file));

  testkit::TempDir replay;
  const Outcome again = run(replay, "--replay " + file);
  EXPECT_EQ(again.rc, 0) << again.out;
  EXPECT_EQ(resultLine(again.out), resultLine(recorded.out));
  EXPECT_NE(again.out.find("the final pose matches the recording bit for bit"), std::string::npos) << again.out;
  EXPECT_NE(resultLine(again.out).find("Completed level=3"), std::string::npos);
  // The replay keeps to its own data folder and adds no best run of its own there.
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_FALSE(std::filesystem::exists(replay.file("best_run_level_03.bin")));
}

// A replay whose inputs were tampered with flies somewhere else, and says so.
TEST(Replay, OtherInputsEndSomewhereElse) {
  testkit::TempDir flight;
  ASSERT_EQ(run(flight, "--autopilot --level 2").rc, 0);
  const std::string file = flight.file("best_run_level_02.bin");
  std::string why;
  std::optional<BestRun> r = best_runs::readFile(file, why);
  ASSERT_TRUE(r) << why;
  for (std::size_t i = 400; i < 450; ++i) r->steps[i].pitch = -1.0f;  // nose up for a second
  testkit::writeFile(file, encodeBestRun(*r));
  testkit::TempDir replay;
  const Outcome again = run(replay, "--replay " + file);
  EXPECT_EQ(again.rc, 1) << again.out;
  EXPECT_NE(again.out.find("replay: the final pose differs from the recording"), std::string::npos) << again.out;
}

struct BadReplay {
  const char* name;
  std::string bytes;
  const char* says;
};
class BadReplayFile : public ::testing::TestWithParam<BadReplay> {};
TEST_P(BadReplayFile, ExitsTwoWithAPlainMessage) {
  testkit::TempDir dir;
  const std::string file = dir.file("run.bin");
  if (std::string(GetParam().name) != "Missing") testkit::writeFile(file, GetParam().bytes);
  const Outcome r = run(dir, "--replay " + file);
  EXPECT_EQ(r.rc, 2) << r.out;
  EXPECT_NE(r.out.find("zindrel: cannot replay " + file + ": " + GetParam().says), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("result:"), std::string::npos) << "nothing was flown";
}
BestRun tinyRun(int level, int plane) {
  BestRun b;
  b.level = level;
  b.plane = plane;
  b.steps.resize(3);
  b.gateSteps = {3};
  return b;
}
std::string versionTwo() {
  std::string b = encodeBestRun(tinyRun(2, 0));
  b[8] = 2;
  return b;
}
INSTANTIATE_TEST_SUITE_P(
    Cases, BadReplayFile,
    ::testing::Values(BadReplay{"Missing", "", "no such file"}, BadReplay{"OtherVersion", versionTwo(), "version 2"},
                      BadReplay{"Truncated", encodeBestRun(tinyRun(2, 0)).substr(0, 120), "truncated"},
                      BadReplay{"NotARun", "{\"level\": 2}", "not a run file"},
                      BadReplay{"NoSuchLevel", encodeBestRun(tinyRun(11, 0)), "level 11 or plane 0 does not exist"},
                      BadReplay{"NoSuchPlane", encodeBestRun(tinyRun(2, 9)), "level 2 or plane 9 does not exist"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
