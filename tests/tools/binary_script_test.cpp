// The zindrel executable driven by scenario scripts, as a developer runs it: the script
// commands that reach the application (typing, going to the background, the autopilot,
// pictures), the flags that size the window, and the refusals of malformed input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/binary_run.h"
#include "tests/support/gl_probe.h"
#include "tests/support/temp_dir.h"

namespace {

using testkit::Outcome;

// Runs the binary with a fresh data folder; `script`, when given, is written and passed as --script.
Outcome zindrel(const testkit::TempDir& dir, const std::string& args, const std::string& script = {}) {
  return testkit::runZindrel(dir, args, script);
}

bool has(const Outcome& r, const std::string& text) { return r.out.find(text) != std::string::npos; }

// A PNG's size from its IHDR chunk; {0, 0} when the file is not a PNG.
std::pair<int, int> pngSize(const std::string& path) {
  const std::string b = testkit::readFile(path);
  if (b.size() < 24 || b.compare(1, 3, "PNG") != 0) return {0, 0};
  auto be32 = [&](size_t i) {
    return (static_cast<unsigned char>(b[i]) << 24) | (static_cast<unsigned char>(b[i + 1]) << 16) |
           (static_cast<unsigned char>(b[i + 2]) << 8) | static_cast<unsigned char>(b[i + 3]);
  };
  return {static_cast<int>(be32(16)), static_cast<int>(be32(20))};
}

// Every new command refuses malformed arguments before anything runs: the line number, exit 2.
class MalformedCommand : public ::testing::TestWithParam<const char*> {};
TEST_P(MalformedCommand, StopsTheRunBeforeItStarts) {
  testkit::TempDir dir;
  const Outcome r = zindrel(dir, "--headless", std::string("wait 1\n") + GetParam() + "\ndump\n");
  EXPECT_EQ(r.rc, 2) << r.out;
  EXPECT_TRUE(has(r, "error: line 2: ")) << r.out;
  EXPECT_FALSE(has(r, "\"objects\"")) << "nothing runs";
}
INSTANTIATE_TEST_SUITE_P(Lines, MalformedCommand,
                         ::testing::Values("type", "type \x01", "app", "app sleep", "app pause twice", "autopilot now",
                                           "shot", "shot picture.bmp"));

// Malformed flags print the usage and exit 2.
class MalformedFlag : public ::testing::TestWithParam<const char*> {};
TEST_P(MalformedFlag, PrintsTheUsage) {
  testkit::TempDir dir;
  const Outcome r = zindrel(dir, std::string("--headless --run-for 1 ") + GetParam());
  EXPECT_EQ(r.rc, 2) << r.out;
  EXPECT_TRUE(has(r, "usage: zindrel")) << r.out;
}
INSTANTIATE_TEST_SUITE_P(Flags, MalformedFlag,
                         ::testing::Values("--window", "--window 800", "--window 800x", "--window x600",
                                           "--window 0x600", "--window 800x-600", "--window 800x600x2",
                                           "--window 99999x600", "--window wide"));

TEST(BinaryScriptTest, UnknownSceneListsTheScenes) {
  testkit::TempDir dir;
  const Outcome r = zindrel(dir, "--headless --run-for 1 --scene Nowhere");
  EXPECT_EQ(r.rc, 2);
  EXPECT_TRUE(has(r, "no scene named \"Nowhere\"; the scenes are: \"Loader\", \"Menu\"")) << r.out;
  EXPECT_TRUE(has(r, "\"LEVEL 1\"")) << r.out;
}

// One second into the boot no screen is open yet, so no field has the focus (the profile's name
// entry takes it when the profile opens): `type` then is an error of that line at run time,
// and the run goes on (the dump after it is printed).
TEST(BinaryScriptTest, TypeWithoutAFocusedFieldIsAnErrorOfItsLine) {
  testkit::TempDir dir;
  const Outcome r = zindrel(dir, "--headless", "wait 1\ntype Ace Pilot\ndump\n");
  EXPECT_EQ(r.rc, 1) << r.out;
  EXPECT_TRUE(has(r, "error: line 2: type: no input field has the focus")) << r.out;
  EXPECT_TRUE(has(r, "\"uiLayer\": \"Main\"")) << r.out;
}

// The application goes to the background and back through the window's own path.
TEST(BinaryScriptTest, AppPauseAndResumeGoThroughTheApplicationPause) {
  testkit::TempDir dir;
  const Outcome r = zindrel(dir, "--headless", "wait 1\nlog\napp pause\nwait 0.5\napp resume\nlog\n");
  EXPECT_EQ(r.rc, 0) << r.out;
  const size_t away = r.out.find("log debug: Application: to the background");
  const size_t back = r.out.find("log debug: Application: back from the background");
  ASSERT_NE(away, std::string::npos) << r.out;
  ASSERT_NE(back, std::string::npos) << r.out;
  EXPECT_LT(away, back);
}

// `autopilot` flies the level to its end; the script then looks at the menus.
TEST(BinaryScriptTest, AutopilotFliesTheLevelAndTheScriptGoesOnInTheMenus) {
  testkit::TempDir dir;
  const Outcome r = zindrel(dir, "--headless --level 1", "autopilot\nwait 150\nlog\ndump\n");
  EXPECT_EQ(r.rc, 0) << r.out.substr(0, 2000);
  EXPECT_TRUE(has(r, "analytics: GameController -- Level = 1Complete"));
  EXPECT_TRUE(has(r, "\"scene\": \"Menu\""));
  EXPECT_TRUE(has(r, "\"uiLayer\": \"LevelSelection\""));
}

TEST(BinaryScriptTest, ShotInAHeadlessRunIsAnErrorOfItsLine) {
  testkit::TempDir dir;
  const Outcome r = zindrel(dir, "--headless", "wait 0.5\nshot " + dir.file("a.png") + "\n");
  EXPECT_EQ(r.rc, 1) << r.out;
  EXPECT_TRUE(has(r, "error: line 2: shot ")) << r.out;
  EXPECT_TRUE(pngSize(dir.file("a.png")) == std::make_pair(0, 0));
}

// Without --headless the script runs in a hidden window on the virtual clock, and each `shot`
// pictures the frame at that point, at the --window size.
TEST(BinaryScriptTest, ShotsPictureTheFramesOfAWindowedScript) {
  if (!testkit::glAvailable()) GTEST_SKIP() << "no OpenGL 3.3 context here";
  testkit::TempDir dir;
  const std::string a = dir.file("boot.png"), b = dir.file("menu.png");
  const Outcome r = zindrel(dir, "--window 320x200", "wait 0.5\nshot " + a + "\nwait 2.5\nshot " + b + "\ndump\n");
  EXPECT_EQ(r.rc, 0) << r.out;
  EXPECT_TRUE(pngSize(a) == std::make_pair(320, 200)) << r.out;
  EXPECT_TRUE(pngSize(b) == std::make_pair(320, 200)) << r.out;
  EXPECT_NE(testkit::readFile(a), testkit::readFile(b)) << "two moments, two pictures";
  EXPECT_TRUE(has(r, "\"time\": 3.0")) << "the virtual clock: exactly the waits";
}

TEST(BinaryScriptTest, WindowSizesTheScreenshot) {
  if (!testkit::glAvailable()) GTEST_SKIP() << "no OpenGL 3.3 context here";
  testkit::TempDir dir;
  const Outcome r = zindrel(dir, "--window 400x240 --at 0.5 --screenshot " + dir.file("s.png"));
  EXPECT_EQ(r.rc, 0) << r.out;
  EXPECT_TRUE(pngSize(dir.file("s.png")) == std::make_pair(400, 240)) << r.out;
}

// Without a sound card SDL's ALSA driver is not tried, so ALSA prints none of its error
// lines; the one line saying which audio the game got stays.
TEST(BinaryScriptTest, AudioFallbackPrintsOneLineAndNoAlsaErrors) {
  if (!testkit::glAvailable()) GTEST_SKIP() << "no OpenGL 3.3 context here";
  testkit::TempDir dir;
  const Outcome r = zindrel(dir, "--window 160x100 --run-for 0.3");
  EXPECT_EQ(r.rc, 0) << r.out;
  EXPECT_FALSE(has(r, "ALSA lib")) << r.out;
  size_t lines = 0;
  for (size_t at = r.out.find("Audio: "); at != std::string::npos; at = r.out.find("Audio: ", at + 1)) ++lines;
  EXPECT_EQ(lines, 1u) << r.out;
}

}  // namespace
