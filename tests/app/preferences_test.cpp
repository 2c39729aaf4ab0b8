// The preferences file: its own file beside the save, written at every change, read back by the
// next run; a file that cannot be read kept aside with the defaults used and one log line; bad
// fields falling back one by one; never the progress record.
#include "src/app/preferences.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/save_store.h"
#include "src/data/data_manager.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Matches on the start of the name only, since rfind with position 0 cannot find the prefix
// further in, so whatever follows the last dash is free to vary. The preferences.json file itself
// is not counted.
int asideCount(const std::string& dir) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("preferences.json.corrupt-", 0) == 0) ++n;
  return n;
}

// Holds one temporary folder that a test can open with several runs in turn, and a log capture
// built before the test body, so lines logged during boot are seen as well.
class PreferencesTest : public ::testing::Test {
 protected:
  eng::LogCapture logs;
  testkit::TempDir dir;
  std::string file() const { return dir.file("preferences.json"); }
  // Adds up two case-sensitive passes over warnings and worse: lines with "preferences" anywhere,
  // then lines that begin with "Preferences:". An expected 1 therefore means one match over both
  // passes, and lines below warning level do not count.
  int problemLines() const {
    int n = 0;
    for (const auto& l : logs.lines())
      if (l.level >= eng::LogLevel::Warning && l.text.find("preferences") != std::string::npos) ++n;
    for (const auto& l : logs.lines())
      if (l.level >= eng::LogLevel::Warning && l.text.rfind("Preferences:", 0) == 0) ++n;
    return n;
  }
};

TEST_F(PreferencesTest, ARemapThatSwapsSurvivesARestartInItsOwnFile) {
  {
    // The inner block ends this run before the next one opens the same folder, so the second run
    // can know the settings only from the file. The test calls no save of its own.
    testkit::GameRun run(dir.path());
    run.boot();
    Preferences& p = Preferences::of(run.world);
    ASSERT_TRUE(p.bindKey(FlightAction::ThrottleUp, eng::Key::S));  // S was throttle down's
    p.setSensitivity(InputScheme::Gamepad, 1.7f);
    p.setInvertPitch(InputScheme::Tilt, true);
    p.setPalette(MarkPalette::ColourSafe);
    p.setHudScale(HudScale::Large);
  }
  testkit::GameRun again(dir.path());
  again.boot();
  const Preferences& p = Preferences::of(again.world);
  EXPECT_EQ(p.key(FlightAction::ThrottleUp), eng::Key::S);
  // The binding swaps instead of refusing or leaving an action without a key: throttle up took S,
  // so throttle down is given W in exchange.
  EXPECT_EQ(p.key(FlightAction::ThrottleDown), eng::Key::W);
  EXPECT_FLOAT_EQ(p.tuning(InputScheme::Gamepad).sensitivity, 1.7f);
  EXPECT_TRUE(p.tuning(InputScheme::Tilt).invertPitch);
  EXPECT_EQ(p.values().palette, MarkPalette::ColourSafe);
  EXPECT_EQ(p.values().hudScale, HudScale::Large);
  // Kept apart: the progress record knows nothing of them.
  const std::string save = testkit::readFile(again.saveFile());
  EXPECT_EQ(save.find("throttleUp"), std::string::npos);
  EXPECT_EQ(save.find("sensitivity"), std::string::npos);
  EXPECT_EQ(nlohmann::json::parse(testkit::readFile(file()))["version"], Preferences::kVersion);
  EXPECT_EQ(problemLines(), 0);
}

// The text is a std::string, not a C string, because the Binary case begins with a zero byte and
// would otherwise end there.
struct BadFile {
  const char* name;
  std::string text;
};

class UnreadablePreferencesTest : public PreferencesTest, public ::testing::WithParamInterface<BadFile> {};

// Each case goes through three states: the bad file is in place, boot moves it aside, and the
// first changed setting creates a new file under the usual name.
TEST_P(UnreadablePreferencesTest, IsKeptAsideAndTheDefaultsUsedWithOneLine) {
  testkit::writeFile(file(), GetParam().text);
  testkit::GameRun run(dir.path());
  run.boot();
  EXPECT_EQ(Preferences::of(run.world).values(), PreferenceValues::defaults());
  // Together with the missing original checked next, this shows that the file was renamed and not
  // copied.
  EXPECT_EQ(asideCount(dir.path()), 1);
  EXPECT_FALSE(fs::exists(file())) << "nothing written until a setting changes";
  EXPECT_EQ(problemLines(), 1);
  // The game runs on: a change writes a fresh file beside the one kept aside.
  Preferences::of(run.world).setHudScale(HudScale::Small);
  EXPECT_TRUE(fs::exists(file()));
  // Still one: writing the fresh file must not set anything aside a second time.
  EXPECT_EQ(asideCount(dir.path()), 1);
}

// The cases fail at different depths: text that does not parse, JSON that is not an object, an
// object without a version, and a version above the known one. Each is rejected whole, so the
// colourSafe palette in the version 99 file must not come through. The names become part of the
// test names, so they need to be distinct and free of spaces.
INSTANTIATE_TEST_SUITE_P(Files, UnreadablePreferencesTest,
                         ::testing::Values(BadFile{"Truncated", R"({"version": 1, "keys": {"view": "V")"},
                                           BadFile{"NotAnObject", "[1, 2, 3]"},
                                           BadFile{"Binary", std::string("\x00\xff\x13 junk", 8)},
                                           BadFile{"NoVersion", R"({"keys": {"view": "B"}})"},
                                           BadFile{"NewerVersion", R"({"version": 99, "palette": "colourSafe"})"},
                                           BadFile{"Empty", ""}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(PreferencesTest, WrongFieldsFallBackOneByOneAndUnknownOnesAreSkipped) {
  // Good and bad values sit side by side in the same objects, so a reader that dropped a whole
  // object for one bad field would fail the checks below.
  testkit::writeFile(file(), R"({
    "version": 1,
    "fromAFutureGame": {"x": 1},
    "schemes": {"keyboard": {"invertPitch": "yes", "sensitivity": 1.5},
                "gamepad": {"invertPitch": true, "sensitivity": 9}},
    "keys": {"throttleUp": "Up"},
    "gamepad": {"pitch": "X"},
    "tilt": {"captured": true, "neutral": [4, 12], "deadZone": "wide", "curve": 2},
    "palette": 3,
    "hudScale": "large"
  })");
  testkit::GameRun run(dir.path());
  run.boot();
  const PreferenceValues& v = Preferences::of(run.world).values();
  const PreferenceValues d = PreferenceValues::defaults();
  EXPECT_FALSE(v.schemes[0].invertPitch);  // "yes" is not a boolean
  EXPECT_FLOAT_EQ(v.schemes[0].sensitivity, 1.5f);
  EXPECT_TRUE(v.schemes[1].invertPitch);
  // The 9 is replaced by the default 1.0 and not clamped to the nearest limit.
  EXPECT_FLOAT_EQ(v.schemes[1].sensitivity, 1.0f);  // out of range
  EXPECT_EQ(v.keys[0], eng::Key::Up);
  EXPECT_EQ(v.pad, d.pad);  // a button cannot steer pitch: the set is not used
  EXPECT_TRUE(v.tilt.captured);
  EXPECT_EQ(v.tilt.neutral, eng::Vec2(4, 12));
  // Only the field that holds a word falls back; captured, neutral and curve from the same object
  // are kept.
  EXPECT_FLOAT_EQ(v.tilt.deadZone, d.tilt.deadZone);
  EXPECT_FLOAT_EQ(v.tilt.curve, 2.0f);
  EXPECT_EQ(v.palette, MarkPalette::Standard);
  EXPECT_EQ(v.hudScale, HudScale::Large);
  EXPECT_EQ(asideCount(dir.path()), 0) << "a readable file is not thrown away for a few bad fields";
  // Five values are refused here (the keyboard's invertPitch, the gamepad's sensitivity, the pitch
  // button, deadZone and palette), yet they share one log line.
  EXPECT_EQ(problemLines(), 1);
}

// Each binding is valid alone, but both claim K. Neither wins: the whole key set goes back to the
// defaults, so no action ends up sharing a key or without one.
TEST_F(PreferencesTest, AnEditedFileWithOneKeyOnTwoActionsKeepsTheDefaultKeys) {
  testkit::writeFile(file(), R"({"version": 1, "keys": {"throttleUp": "K", "pitchUp": "K"}})");
  testkit::GameRun run(dir.path());
  run.boot();
  EXPECT_EQ(Preferences::of(run.world).values().keys, PreferenceValues::defaults().keys);
  EXPECT_EQ(problemLines(), 1);
}

}  // namespace
