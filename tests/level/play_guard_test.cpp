// An attempt against a player's ways out of it: pause, home, restart, Escape and focus loss at
// awkward moments (the second after the last gate, the tutorial, an ending, the loading cover),
// the quit dialog, the engine loudness from the first step, and the warning before the play
// area's edge.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_system.h"
#include "engine/core/analytics.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/platform/ads.h"
#include "engine/platform/services.h"
#include "engine/ui/ui_system.h"
#include "src/app/sound_manager.h"
#include "src/data/data_manager.h"
#include "src/flight/controls_manager.h"
#include "src/flight/dashboard_speed_display.h"
#include "src/level/area_warning.h"
#include "src/level/checkpoint_manager.h"
#include "src/level/game_controller.h"
#include "src/level/game_view.h"
#include "src/level/plane_contacts.h"
#include "src/level/player_controller.h"
#include "src/level/tutorial_manager.h"
#include "src/menus/level_selection.h"
#include "src/menus/main_menu.h"
#include "src/menus/pause.h"
#include "src/menus/quit.h"
#include "src/menus/settings.h"
#include "src/services/ad_manager.h"
#include "src/services/stub_manager.h"
#include "tests/level/level_run.h"

using namespace leveltest;

namespace {

class PlayGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lr.addScene("Open Sky", [](eng::World&) {});
    lr.addScene("One Gate", [this](eng::World& w) {
      addCourse(w, 1);
      player = addPlayer(w, {0, 100, 0});
    });
    first = lr.data().levels[0];
    first.name = "One Gate";
  }
  void passLastGate() {
    auto* gate = CheckpointManager::instance->checkpoints[0].get();
    moveTo(player.get(), gate->transform().position());
    lr.advance(0.1);
    moveTo(player.get(), gate->transform().position() + eng::Vec3(0, 0, 60));
    lr.world().tick(kFrame);
  }
  bool click(eng::ui::Button* b) {
    std::string error;
    const bool ok = eng::ui::clickWidget(lr.world(), &b->gameObject(), error, kFrame);
    EXPECT_TRUE(ok) << error;
    return ok;
  }
  void escape() {
    lr.world().input().postKey(eng::Key::Escape, true);
    lr.world().tick(kFrame);
    lr.world().input().postKey(eng::Key::Escape, false);
    lr.world().tick(kFrame);
  }
  TutorialManager& tutorial() { return *TutorialManager::instance.get(); }
  // Leaving an attempt may show an interstitial, which freezes the game until it ends: the
  // player watches it to its end.
  void watchAnyAdvertisement() {
    for (int frame = 0; frame < 600 && lr.world().time().timeScale == 0.0f; ++frame) {
      if (auto* ads = eng::platform::testAds(); ads && ads->isShowing()) ads->complete();
      lr.world().tick(kFrame);
    }
  }

  eng::LogCapture quiet;
  LevelRun lr;
  eng::Ref<eng::GameObject> player;
  Level first;
};

// The pause dialog opened in the second between the last gate and the result panel (a pause
// already pending from the moment the gate was passed), then left by home or by restart.
class LeavingACompletion : public PlayGuardTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LeavingACompletion, PaysUnlocksAndSavesOnce) {
  const bool restart = GetParam();
  const double before = lr.data().totalCoins;
  lr.play(first);
  lr.untilTutorialEnds();
  passLastGate();
  ASSERT_EQ(lr.controller().state, LevelState::Completed);
  EXPECT_TRUE(eng::analytics::sent("GameController -- Level = 1Complete"));
  EXPECT_FALSE(lr.view().pauseButton->gameObject().activeInHierarchy());  // gone with the ending
  Pause::instance->show();
  lr.world().tick(kFrame);
  if (restart)
    click(Pause::instance->restartButton.get());
  else
    click(Pause::instance->homeButton.get());
  watchAnyAdvertisement();
  EXPECT_FLOAT_EQ(lr.world().time().timeScale, 1.0f);
  EXPECT_DOUBLE_EQ(lr.data().totalCoins, before + static_cast<double>(first.reward));
  EXPECT_EQ(lr.data().currentLevel, 1);
  const auto saved = nlohmann::json::parse(testkit::readFile(lr.run.saveFile()));
  EXPECT_EQ(saved["qlx stub"]["currentLevel"], 1);
  EXPECT_DOUBLE_EQ(saved["qlx stub"]["totalCoins"].get<double>(), lr.data().totalCoins);
  if (restart) {
    EXPECT_EQ(lr.data().tempLevel.id, first.id);  // the same level again
    EXPECT_EQ(lr.controller().state, LevelState::Playing);
  } else {
    EXPECT_TRUE(MainMenu::instance->isVisible);
  }
  lr.advance(8.0);  // nothing of the completion is left to pay a second time
  EXPECT_DOUBLE_EQ(lr.data().totalCoins, before + static_cast<double>(first.reward));
  EXPECT_FALSE(LevelSelection::instance->isVisible);
}

INSTANTIATE_TEST_SUITE_P(HomeOrRestart, LeavingACompletion, ::testing::Values(false, true),
                         [](const auto& i) { return i.param ? std::string("Restart") : std::string("Home"); });

TEST_F(PlayGuardTest, EveryEndingHidesThePauseButton) {
  using End = void (GameController::*)();
  for (End end : {&GameController::wasted, &GameController::outOfArea, &GameController::_levelFailed}) {
    lr.play(testLevel(3, "Open Sky", 60));
    lr.untilUncovered();
    ASSERT_TRUE(lr.view().pauseButton->gameObject().activeInHierarchy());
    (lr.controller().*end)();
    EXPECT_FALSE(lr.view().pauseButton->gameObject().activeInHierarchy());
    lr.advance(0.5);
  }
}

// A crash or home during level 1's tutorial: the tutorial goes with the attempt, nothing of it
// runs over the menus, and the next level's countdown counts one second per second.
class EndingTheTutorial : public PlayGuardTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EndingTheTutorial, LeavesNoTutorialAndOneCountdown) {
  lr.play(first);
  lr.advance(6.0);  // panel 1 on show
  ASSERT_EQ(tutorial().currentPanelIndex, 1);
  if (GetParam())
    lr.controller().home();
  else
    lr.controller().wasted();
  lr.advance(8.0);
  EXPECT_FALSE(tutorial().gameObject().activeSelf());
  EXPECT_EQ(tutorial().currentPanelIndex, -1);
  lr.advance(25.0);  // where the tutorial would have ended
  EXPECT_FALSE(lr.controller().isInvoking());
  EXPECT_EQ(lr.world().activeSceneName(), "Menu");
  lr.play(testLevel(3, "Open Sky", 60));
  lr.untilUncovered();
  lr.advance(3.05);
  EXPECT_EQ(lr.text(lr.view().time), "00:58");
  lr.advance(10.0);
  EXPECT_EQ(lr.text(lr.view().time), "00:48");
}

INSTANTIATE_TEST_SUITE_P(CrashOrHome, EndingTheTutorial, ::testing::Values(false, true),
                         [](const auto& i) { return i.param ? std::string("Home") : std::string("Crash"); });

TEST_F(PlayGuardTest, ARestartDuringTheTutorialBeginsItAgainWithOneTimerChain) {
  lr.play(first);
  lr.advance(6.0);
  lr.controller().restartLevel();
  lr.advance(1.05);
  EXPECT_EQ(tutorial().currentPanelIndex, 0);
  lr.advance(4.0);
  EXPECT_EQ(tutorial().currentPanelIndex, 1);  // one step per 4 s, not two
  // The tutorial ends 1 + 4n s after the restart; 5.05 s of it have passed.
  lr.advance(1.0 + 4.0 * static_cast<double>(tutorial().panels.size()) - 5.05 + 0.05);
  lr.advance(2.05);
  EXPECT_EQ(lr.text(lr.view().time), "01:59");  // 120 s level: first tick, then one more
  lr.advance(10.0);
  EXPECT_EQ(lr.text(lr.view().time), "01:49");
}

TEST_F(PlayGuardTest, EscapePausesAndResumesPlayOnlyOnceUncovered) {
  lr.play(testLevel(3, "Open Sky", 60));
  escape();  // the loading cover: nothing
  EXPECT_FALSE(Pause::instance->isVisible);
  lr.untilUncovered();
  escape();
  EXPECT_TRUE(Pause::instance->isVisible);
  EXPECT_FLOAT_EQ(lr.world().time().timeScale, 0.0f);
  escape();
  EXPECT_FALSE(Pause::instance->isVisible);
  EXPECT_FLOAT_EQ(lr.world().time().timeScale, 1.0f);
  lr.controller().wasted();
  escape();  // an ending: nothing
  EXPECT_FALSE(Pause::instance->isVisible);
}

// Without a mouse: the gamepad's Start pauses, B (the back key) resumes; Escape over settings
// opened from the dialog closes only the settings, the next one the dialog.
TEST_F(PlayGuardTest, StartPausesBResumesAndEscapeClosesTheTopPopupFirst) {
  lr.play(testLevel(3, "Open Sky", 60));
  lr.untilUncovered();
  auto pad = [&](eng::GamepadButton b) {
    lr.world().input().postGamepadButton(b, true);
    lr.world().tick(kFrame);
    lr.world().input().postGamepadButton(b, false);
    lr.world().tick(kFrame);
  };
  lr.world().input().setGamepadCount(1);
  pad(eng::GamepadButton::Start);
  ASSERT_TRUE(Pause::instance->isVisible);
  EXPECT_FLOAT_EQ(lr.world().time().timeScale, 0.0f);
  pad(eng::GamepadButton::B);
  EXPECT_FALSE(Pause::instance->isVisible);
  EXPECT_FLOAT_EQ(lr.world().time().timeScale, 1.0f);

  escape();
  ASSERT_TRUE(Pause::instance->isVisible);
  click(Pause::instance->settingsButton.get());
  ASSERT_TRUE(Settings::instance->isVisible);
  escape();
  EXPECT_FALSE(Settings::instance->isVisible);
  EXPECT_TRUE(Pause::instance->isVisible);
  EXPECT_FLOAT_EQ(lr.world().time().timeScale, 0.0f);
  escape();
  EXPECT_FALSE(Pause::instance->isVisible);
  EXPECT_FLOAT_EQ(lr.world().time().timeScale, 1.0f);
}

struct FocusCase {
  const char* name;
  double after;  // seconds after the start
  bool ended;    // an ending under way
  bool pauses;
};

class FocusLoss : public PlayGuardTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(FocusLoss, PausesAnAttemptInPlayOnly) {
  lr.play(testLevel(3, "Open Sky", 60));
  lr.advance(GetParam().after);
  if (GetParam().ended) lr.controller().wasted();
  lr.world().applicationPause(true);
  lr.world().tick(kFrame);
  EXPECT_EQ(Pause::instance->isVisible, GetParam().pauses);
  EXPECT_FLOAT_EQ(lr.world().time().timeScale, GetParam().pauses ? 0.0f : 1.0f);
  lr.world().applicationPause(false);  // coming back leaves the dialog for the player
  lr.world().tick(kFrame);
  EXPECT_EQ(Pause::instance->isVisible, GetParam().pauses);
}

INSTANTIATE_TEST_SUITE_P(Moments, FocusLoss,
                         ::testing::Values(FocusCase{"LoadingCover", 0.5, false, false},
                                           FocusCase{"Fade", 1.6, false, false}, FocusCase{"Playing", 4.0, false, true},
                                           FocusCase{"Ending", 4.0, true, false}),
                         [](const auto& i) { return std::string(i.param.name); });

// An advertisement over live play already holds the game: Escape and focus loss leave it to
// the advertisement, and the game runs again once it ends.
TEST_F(PlayGuardTest, NoPauseDialogUnderAnAdvertisement) {
  lr.play(testLevel(3, "Open Sky", 60));
  lr.advance(4.0);
  StubManager::instance->ads->showInterstitial();
  lr.world().tick(kFrame);
  ASSERT_TRUE(StubManager::instance->ads->holdsGame());
  escape();
  lr.world().applicationPause(true);
  lr.world().tick(kFrame);
  lr.world().applicationPause(false);
  lr.world().tick(kFrame);
  EXPECT_FALSE(Pause::instance->isVisible);
  watchAnyAdvertisement();
  EXPECT_FALSE(Pause::instance->isVisible);
  EXPECT_FLOAT_EQ(lr.world().time().timeScale, 1.0f);
}

class LeavingThePauseDialog : public PlayGuardTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LeavingThePauseDialog, ResumesTimeWithoutASoundManager) {
  lr.play(testLevel(3, "Open Sky", 60));
  lr.untilUncovered();
  Pause::instance->show();
  SoundManager::instance->audioSource = nullptr;
  SoundManager::instance = nullptr;  // as if it had never been made
  if (GetParam())
    Pause::instance->home();
  else
    Pause::instance->restart();
  watchAnyAdvertisement();
  EXPECT_FLOAT_EQ(lr.world().time().timeScale, 1.0f);
  EXPECT_FALSE(Pause::instance->isVisible);
}

INSTANTIATE_TEST_SUITE_P(HomeOrRestart, LeavingThePauseDialog, ::testing::Values(false, true),
                         [](const auto& i) { return i.param ? std::string("Home") : std::string("Restart"); });

TEST_F(PlayGuardTest, QuitDialogCancelsOrQuitsWithItsEventsAndDoesNotFreezeTime) {
  lr.play(testLevel(3, "Open Sky", 60));
  lr.untilUncovered();
  lr.advance(1.05);
  Quit& quit = *Quit::instance.get();
  quit.show();
  lr.world().tick(kFrame);
  EXPECT_TRUE(quit.isVisible);
  EXPECT_FLOAT_EQ(lr.world().time().timeScale, 1.0f);
  const int before = lr.controller().time;
  lr.advance(2.0);
  EXPECT_EQ(lr.controller().time, before - 2);  // the level runs on behind it
  click(quit.cancelButton.get());
  EXPECT_FALSE(quit.isVisible);
  EXPECT_TRUE(eng::analytics::sent("Back button quit - No"));
  EXPECT_FALSE(eng::analytics::sent("Back button quit - Yes"));
  EXPECT_FALSE(lr.world().quitRequested());
  quit.show();
  lr.world().tick(kFrame);
  lr.data().totalCoins = 7.5;  // a change made in place: the quit still keeps it
  click(quit.okButton.get());
  EXPECT_TRUE(eng::analytics::sent("Back button quit - Yes"));
  EXPECT_TRUE(lr.world().quitRequested());
  const auto saved = nlohmann::json::parse(testkit::readFile(lr.run.saveFile()));
  EXPECT_DOUBLE_EQ(saved["qlx stub"]["totalCoins"].get<double>(), 7.5);
}

// Level 1 as it ships: the plane is held still for its first seconds, then flies at its
// cruising speed while the tutorial still runs (the read-out and the controls still off).
TEST_F(PlayGuardTest, TheEngineLoudnessFollowsTheRealSpeedFromTheFirstStep) {
  Level one = lr.data().levels[0];
  lr.play(one);
  lr.advance(3.0);
  ControlsManager* cm = ControlsManager::instance.get();
  ASSERT_TRUE(cm);
  EXPECT_FALSE(cm->display->enabled());
  EXPECT_FLOAT_EQ(cm->display->getSpeed(), 0.0f);  // held
  eng::AudioSource& music = *SoundManager::instance->audioSource.get();
  EXPECT_FLOAT_EQ(music.volume(), 0.0f);
  lr.advance(6.0);  // released 7 s after the scene started
  EXPECT_NE(tutorial().currentPanelIndex, -1);
  EXPECT_NEAR(cm->display->getSpeed(), 500.0f, 1.0f);
  EXPECT_FLOAT_EQ(music.volume(), 1.0f);
  // A crash: the failure jingle is heard although the plane has stopped.
  lr.controller().wasted();
  lr.advance(1.2);
  const eng::AudioEvent* jingle =
      lr.world().subsystem<eng::AudioSystem>().nullBackend()->last(eng::AudioEvent::Kind::OneShot);
  ASSERT_TRUE(jingle);
  EXPECT_EQ(jingle->clip, SoundManager::instance->_levelFailed->name());
  const eng::AudioSource* fx = SoundManager::instance->effectsSource.get();
  ASSERT_TRUE(fx);
  EXPECT_NE(fx, &music);
  EXPECT_GT(fx->volume() * jingle->value, 0.0f);
}

TEST_F(PlayGuardTest, TheEdgeWarningShowsTheWayBackBeforeTheRestart) {
  lr.addScene("Box", [this](eng::World& w) {
    auto* area = w.createObject("Play Area");
    area->transform().setPosition({0, 500, 0});
    auto* box = area->addComponent<eng::BoxCollider>();
    box->setSize({2000, 1000, 2000});
    box->setTrigger(true);
    area->addComponent<OutOfArea>();
    area->addComponent<AreaWarning>()->warningDistance = 300;
    player = addPlayer(w, {0, 500, 0});
  });
  lr.play(testLevel(3, "Box"));
  lr.untilUncovered();
  eng::GameObject* panel = lr.view().areaWarningPanel.get();
  ASSERT_TRUE(panel);
  EXPECT_FALSE(panel->activeSelf());
  // Heading along +x, 150 m from the +x wall: the way back is behind (the arrow turned round).
  player->transform().setRotation(eng::math::euler(0, 90, 0));
  moveTo(player.get(), {850, 500, 0});
  lr.advance(0.1);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(lr.text(lr.view().areaWarningText), "TURN BACK! 150 M TO THE EDGE");
  const float arrow =
      eng::math::deltaAngle(0.0f, eng::math::eulerAngles(lr.view().areaWarningArrow->transform().localRotation()).z);
  EXPECT_NEAR(std::abs(arrow), 180.0f, 1.0f);
  EXPECT_EQ(lr.controller().state, LevelState::Playing);
  // Under the ceiling the way back is down.
  player->transform().setRotation(eng::math::euler(0, 0, 0));
  moveTo(player.get(), {0, 950, 0});
  lr.advance(0.1);
  EXPECT_EQ(lr.text(lr.view().areaWarningText), "TOO HIGH! DESCEND: 50 M LEFT");
  // Back in the middle it goes; out of the volume the restart follows as before.
  moveTo(player.get(), {0, 500, 0});
  lr.advance(0.1);
  EXPECT_FALSE(panel->activeSelf());
  moveTo(player.get(), {1100, 500, 0});
  lr.advance(0.1);
  EXPECT_EQ(lr.controller().state, LevelState::OutOfArea);
  EXPECT_TRUE(lr.view().outOfAreaPanel->activeSelf());
  EXPECT_FALSE(panel->activeSelf());
  lr.advance(4.1);
  EXPECT_EQ(lr.controller().state, LevelState::Playing);
}

}  // namespace

namespace {

// From the moment the controls appear the read-out shows what the plane really does: held
// still it reads 0 KMH, released it reads its cruising speed at once.
TEST(SpeedReadOut, ShowsTheRealSpeedFromTheMomentItAppears) {
  eng::LogCapture quiet;
  LevelRun lr;
  lr.play(lr.data().levels[1]);
  lr.untilUncovered();
  ControlsManager* cm = ControlsManager::instance.get();
  ASSERT_TRUE(cm && cm->display->enabled());
  bool sawFlight = false;
  for (int i = 0; i < 60 * 8; ++i) {
    lr.world().tick(kFrame);
    const long shown = std::lround(cm->display->getSpeed());
    ASSERT_EQ(lr.text(lr.view().kmhText), std::to_string(shown) + " KMH") << "frame " << i;
    sawFlight = sawFlight || shown > 400;
  }
  EXPECT_TRUE(sawFlight);
}

}  // namespace
