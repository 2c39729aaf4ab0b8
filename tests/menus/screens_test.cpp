// The menu screens' shared shape, and the flows between them that work already.
#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/core/analytics.h"
#include "engine/core/log.h"
#include "engine/core/save_store.h"
#include "src/app/sound_manager.h"
#include "src/data/data_manager.h"
#include "src/menus/level_selection.h"
#include "src/menus/main_menu.h"
#include "src/menus/pause.h"
#include "src/menus/profile.h"
#include "src/menus/quit.h"
#include "src/menus/rate.h"
#include "src/menus/settings.h"
#include "src/menus/shop.h"
#include "src/menus/top_bar_hud.h"
#include "src/menus/vehicle_selection.h"
#include "src/menus/welcome_back.h"
#include "src/services/ad_manager.h"
#include "src/services/stub_manager.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"

namespace {

using Kind = eng::AudioEvent::Kind;

// Every test gets a fresh fixture object, and so its own temp directory and its own booted game.
// State left in the singletons by one case does not reach the next.
class ScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come first: the screen instances dereferenced below are used without a null check.
    run.boot();
    // Boot leaves the main menu and the profile open; start each case from closed screens.
    MainMenu::instance->close(false);
    Profile::instance->close(false);
    // Taps are counted from the last clear, so sounds recorded while booting would upset the exact
    // counts in the cases.
    audio().clear();
  }
  eng::NullAudioBackend& audio() { return *run.world.subsystem<eng::AudioSystem>().nullBackend(); }
  int taps() { return audio().count(Kind::OneShot, "tap"); }
  // Returned by reference, so a test that writes through it edits the live record the screens
  // read.
  Data& data() { return DataManager::instance->data; }

  // Declared before run because members are built in this order and run takes dir.path();
  // destruction goes the other way, so the game ends while its directory still exists.
  testkit::TempDir dir;
  testkit::GameRun run{dir.path()};
};

// One screen through its shape: hidden, show, show again, close with and without a tap.
struct ScreenCase {
  // Plain function pointers, because the cases are built when the suite is registered, before a
  // game has booted. Each one looks up the screen's instance when it is called.
  const char* name;
  bool (*visible)();
  void (*show)();
  void (*close)(bool);
  eng::GameObject* (*object)();
  // How many taps a single show() plays.
  int tapsOnShow;
};

// The lambdas capture nothing, which is what lets them convert to the function pointers of
// ScreenCase. A new screen fits if it has instance, isVisible, show(), close(bool) and
// gameObject().
template <class T>
ScreenCase screenCase(const char* name, int tapsOnShow) {
  return {name,
          [] { return T::instance->isVisible; },
          [] { T::instance->show(); },
          [](bool sound) { T::instance->close(sound); },
          [] { return &T::instance->gameObject(); },
          tapsOnShow};
}

// Uses WithParamInterface rather than TestWithParam, since ScreensTest already derives from
// testing::Test.
class ScreenShapeTest : public ScreensTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenShapeTest, StartsHiddenShowsOnceAndClosesWithATapOnlyWhenAsked) {
  const ScreenCase& s = GetParam();
  EXPECT_FALSE(s.visible());
  EXPECT_FALSE(s.object()->activeSelf());
  s.show();
  EXPECT_TRUE(s.visible());
  EXPECT_TRUE(s.object()->activeSelf());
  EXPECT_EQ(taps(), s.tapsOnShow);
  s.close(false);
  EXPECT_FALSE(s.object()->activeSelf());
  EXPECT_EQ(taps(), s.tapsOnShow);
  s.show();
  s.close(true);
  EXPECT_FALSE(s.visible());
  EXPECT_FALSE(s.object()->activeSelf());
  // The count runs over both rounds: two shows plus the one close that asked for a tap. Settings
  // gives 1, 1, 2, then 3; MainMenu stays at 0 until the last close makes it 1.
  EXPECT_EQ(taps(), 2 * s.tapsOnShow + 1);
}

// The name becomes part of the test's name, so it must be unique in this list and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenShapeTest,
                         ::testing::Values(screenCase<MainMenu>("MainMenu", 0), screenCase<Profile>("Profile", 0),
                                           screenCase<VehicleSelection>("VehicleSelection", 0),
                                           screenCase<LevelSelection>("LevelSelection", 0),
                                           screenCase<Settings>("Settings", 1), screenCase<Rate>("Rate", 0),
                                           screenCase<Quit>("Quit", 0), screenCase<Shop>("Shop", 1)),
                         [](const ::testing::TestParamInfo<ScreenCase>& i) { return std::string(i.param.name); });

TEST_F(ScreensTest, PlayWalksFromTheMainMenuThroughPlaneSelectionToLevelSelection) {
  MainMenu::instance->show();
  run.world.tick(0.016f);  // first activation binds the buttons
  // Invoking onClick runs the listeners directly, without a pointer hit test, so this covers the
  // flow and not whether the button can be reached on screen.
  MainMenu::instance->playButton->onClick.invoke();
  EXPECT_EQ(taps(), 2);  // the press, and the menu closing
  EXPECT_FALSE(MainMenu::instance->isVisible);
  ASSERT_TRUE(VehicleSelection::instance->isVisible);

  run.world.tick(0.016f);
  // Plane 0 is owned from the start, so its select button leads on to the levels; a locked plane
  // would offer the unlock button instead.
  VehicleSelection::instance->tempVehicleIndex = 0;
  VehicleSelection::instance->selectButton->onClick.invoke();
  EXPECT_FALSE(VehicleSelection::instance->isVisible);
  EXPECT_TRUE(LevelSelection::instance->isVisible);

  run.world.tick(0.016f);
  Hud::instance->backButton->onClick.invoke();
  EXPECT_FALSE(LevelSelection::instance->isVisible);
  EXPECT_TRUE(VehicleSelection::instance->isVisible);
  // The same button as before, now one screen further back: where it leads depends on the menu
  // that is open.
  Hud::instance->backButton->onClick.invoke();
  EXPECT_TRUE(MainMenu::instance->isVisible);
}

TEST_F(ScreensTest, RateIsNotOfferedOnceRatedAndItsLaterButtonReportsTheRefusal) {
  Rate::instance->show();
  run.world.tick(0.016f);
  Rate::instance->laterButton->onClick.invoke();
  EXPECT_TRUE(eng::analytics::sent("Rate Popup - No, Level = 1"));
  EXPECT_FALSE(Rate::instance->isVisible);
  // Declining leaves the flag alone; only a set isRated, as below, keeps show() from opening the
  // popup.
  EXPECT_FALSE(data().isRated);

  data().isRated = true;
  Rate::instance->show();
  EXPECT_FALSE(Rate::instance->isVisible);
}

TEST_F(ScreensTest, PauseFreezesTimeAndItsCloseButtonResumes) {
  eng::LogCapture log;
  // Starts the music first, so that there is a playing source for the pause to act on.
  SoundManager::instance->menuLoop(true);
  Pause::instance->show();
  EXPECT_EQ(run.world.time().timeScale, 0.0f);
  EXPECT_TRUE(SoundManager::instance->audioSource->isPaused());
  EXPECT_TRUE(log.contains("Pause::timePause()"));
  Pause::instance->show();  // a double tap pauses once
  EXPECT_EQ(taps(), 1);

  // Frames still run their activations at time scale 0; without this one the close button would
  // have no listener.
  run.world.tick(0.016f);
  Pause::instance->closeButton->onClick.invoke();
  EXPECT_EQ(run.world.time().timeScale, 1.0f);
  EXPECT_FALSE(SoundManager::instance->audioSource->isPaused());
  EXPECT_FALSE(Pause::instance->isVisible);

  // The resume above already wrote its line and unpaused the music, so both records are emptied
  // before checking a resume with nothing to undo.
  log.clear();
  audio().clear();
  Pause::instance->timeResume();  // nothing frozen: the line only
  EXPECT_TRUE(log.contains("Pause::timeResume()"));
  EXPECT_EQ(audio().count(Kind::UnPause), 0);
}

TEST_F(ScreensTest, WelcomeBackShowsBothBonusesAndTheSingleOnePaysEvenWithoutAnAdvertisement) {
  EXPECT_EQ(WelcomeBack::instance->textx1->text, "$1M");
  EXPECT_EQ(WelcomeBack::instance->textx2->text, "$2M");
  // Slot 0 answers for the interstitial, slot 1 for the rewarded advertisement. The request is
  // still recorded below, and the bonus does not wait for it.
  eng::platform::testAds()->ready[0] = false;
  WelcomeBack::instance->show();
  const double before = data().totalCoins;
  WelcomeBack::instance->x1Button->onClick.invoke();
  EXPECT_EQ(data().totalCoins, before + 1.0);
  EXPECT_FALSE(WelcomeBack::instance->isVisible);
  EXPECT_EQ(audio().count(Kind::OneShot, "buy"), 1);
  EXPECT_TRUE(eng::analytics::sent("[AD] WelcomeBack::x1 Interstitial Ad Show Request"));
  // A second store opened on the same file shows that the payment reached the disk and not just
  // the record in memory.
  eng::SaveStore file(run.saveFile());
  EXPECT_EQ((*file.get(DataManager::key))["totalCoins"].get<double>(), before + 1.0);
}

TEST_F(ScreensTest, TheDoubledBonusWithNoAdvertisementReadyEndsAsTheSingleOne) {
  eng::platform::testAds()->ready[1] = false;
  WelcomeBack::instance->show();
  const double before = data().totalCoins;
  WelcomeBack::instance->x2();
  EXPECT_TRUE(eng::analytics::sent("[R-AD] WelcomeBack::x2 Rewarded Ad Request"));
  // One coin unit and not two: without an advertisement the doubled bonus falls back to the "$1M"
  // amount.
  EXPECT_EQ(data().totalCoins, before + 1.0);
  EXPECT_FALSE(WelcomeBack::instance->isVisible);
}

}  // namespace
