// The attempt controller and the in-level screen through a booted game: the countdown, the
// endings and what they pay, save, unlock and ask of the advertising flow.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/analytics.h"
#include "engine/core/log.h"
#include "engine/platform/services.h"
#include "engine/ui/ui_system.h"
#include "src/data/data_manager.h"
#include "src/level/checkpoint_manager.h"
#include "src/level/game_controller.h"
#include "src/level/game_manager.h"
#include "src/level/game_view.h"
#include "src/menus/level_selection.h"
#include "src/menus/my_utils.h"
#include "src/menus/pause.h"
#include "src/menus/rate.h"
#include "tests/level/level_run.h"

using namespace leveltest;

namespace {

// Drives whole level attempts through a booted game and checks the controller, the level screen
// and the saved data after chosen spans of game time. A test registers small scenes, starts an
// attempt with lr.play(), waits for the uncovering or the tutorial's end, causes an ending and
// advances past what follows: about 1 s to the result panel, then 4 s more to level selection.
// Many spans carry a small surplus such as 0.05 s, which keeps a sample off the tick itself. The
// gates and the player come from the loaded scene, so passGate() needs a play() of a scene with a
// course first.
class AttemptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lr.addScene("Open Sky", [](eng::World&) {});
    lr.addScene("One Gate", [this](eng::World& w) {
      addCourse(w, 1);
      // Runs when the scene is built, not here, so player is unset until an attempt in this scene
      // begins, and a later load replaces it.
      player = addPlayer(w, {0, 100, 0});
    });
  }
  // Flies the stand-in through gate i of the scene's course.
  void passGate(int i) {
    // Looked up on each call because a new attempt builds a new course. The index is not checked,
    // so it must be below the count given to addCourse().
    auto* gate = CheckpointManager::instance->checkpoints[static_cast<size_t>(i)].get();
    moveTo(player.get(), gate->transform().position());
    lr.advance(0.1);
    // The second move leaves the gate 60 units behind along world z, so the player is not left
    // standing in it when the test goes on.
    moveTo(player.get(), gate->transform().position() + eng::Vec3(0, 0, 60));
    lr.advance(0.1);
  }
  LevelRun lr;
  eng::Ref<eng::GameObject> player;
};

// Minutes are not carried into hours: 6000 s is 100 minutes and reads "100:00". 195 s is 3 * 60 +
// 15, hence "03:15".
TEST(GameViewTime, FormatsMinutesAndSeconds) {
  EXPECT_EQ(GameView::formatTime(0), "00:00");
  EXPECT_EQ(GameView::formatTime(59), "00:59");
  EXPECT_EQ(GameView::formatTime(195), "03:15");
  EXPECT_EQ(GameView::formatTime(6000), "100:00");
}

// The first tick repeats the full limit, so tick n shows 120 - (n - 1). Tick 120 shows 1 and tick
// 121 shows 0 and fails the attempt, which is why a 120 s level lasts 121 s.
TEST_F(AttemptTest, CountdownOfA120sLevelShowsTheFullTimeThenFailsAt121sAfterTheUncovering) {
  lr.play(testLevel(2, "Open Sky", 120));
  EXPECT_EQ(lr.text(lr.view().time), "02:00");
  EXPECT_EQ(lr.controller().state, LevelState::Playing);
  const double uncovered = lr.untilUncovered();
  EXPECT_NEAR(uncovered, 2.1, 0.1);
  // The label has not moved during the roughly 2.1 s of cover, so the player loses no time to the
  // fade.
  EXPECT_EQ(lr.text(lr.view().time), "02:00");
  lr.advance(1.05);  // first tick: the full limit again
  EXPECT_EQ(lr.text(lr.view().time), "02:00");
  // 1.05 + 119.0 is 120.05 s after the uncovering, just past tick 120: one second is left and the
  // attempt must still be running.
  lr.advance(119.0);
  EXPECT_EQ(lr.text(lr.view().time), "00:01");
  EXPECT_EQ(lr.controller().state, LevelState::Playing);
  lr.advance(1.0);  // 121 s after the uncovering
  EXPECT_EQ(lr.text(lr.view().time), "00:00");
  EXPECT_EQ(lr.controller().state, LevelState::Failed);
  EXPECT_TRUE(eng::analytics::sent("GameController -- Timeout for Level = 1"));
  // The state changes at once but the panel waits about a second, so the two are checked at
  // separate times.
  lr.advance(1.1);
  EXPECT_TRUE(lr.view().levelFailedPanel->activeSelf());
  lr.advance(4.1);
  EXPECT_FALSE(lr.view().isVisible);
  EXPECT_TRUE(LevelSelection::instance->isVisible);
}

TEST_F(AttemptTest, TheEngineNeverStartsAnAttemptByItself) {
  // The controller's start() is the attempt's: booting must leave the screen closed.
  EXPECT_FALSE(lr.view().isVisible);
  EXPECT_FALSE(GameManager::instance->gameObject().activeInHierarchy());
}

// A completion's interstitial: the 2 s cover, then the test double's advertisement watched to
// its end after 5 s; the game's time stands still meanwhile.
constexpr double kInterstitial = 2.0 + 5.0;

TEST_F(AttemptTest, CompletingTheCurrentLevelPaysUnlocksAndSavesWhileAReplayOnlyPays) {
  // A copy of the real first level with only its scene name swapped. It keeps the level's own id
  // and reward, which the payment and the unlocking are checked against.
  Level first = lr.data().levels[0];
  first.name = "One Gate";
  const double before = lr.data().totalCoins;
  lr.play(first);
  lr.untilTutorialEnds();  // level 1's course starts after its tutorial
  EXPECT_EQ(lr.text(lr.view().checkpoints), "0/1");
  passGate(0);
  EXPECT_EQ(lr.text(lr.view().checkpoints), "1/1");
  EXPECT_EQ(lr.controller().state, LevelState::Completed);
  lr.advance(1.05);
  EXPECT_TRUE(lr.view().levelCompletePanel->activeSelf());
  // The panel shows the reward after moneyConversion(), while the balance below grows by the
  // unconverted reward.
  EXPECT_EQ(lr.text(lr.view().levelCompletionReward), "$" + MyUtils::toString(lr.data().moneyConversion(first.reward)));
  lr.advance(4.05);
  EXPECT_DOUBLE_EQ(lr.data().totalCoins, before + static_cast<double>(first.reward));
  EXPECT_EQ(lr.data().currentLevel, 1);
  EXPECT_TRUE(LevelSelection::instance->isVisible);
  // Read back from disk, so a change made only in memory would not pass.
  const auto saved = nlohmann::json::parse(testkit::readFile(lr.run.saveFile()));
  EXPECT_EQ(saved["qlx stub"]["currentLevel"], 1);
  EXPECT_DOUBLE_EQ(saved["qlx stub"]["totalCoins"].get<double>(), lr.data().totalCoins);

  // Replaying level 1 now pays again and unlocks nothing (once the completion's interstitial,
  // which freezes the game while it runs, has ended).
  lr.advance(kInterstitial + 1.5);
  // Taken afresh after the first payment, so the replay is measured alone: the total must grow by
  // one more reward while currentLevel stays at 1.
  const double afterFirst = lr.data().totalCoins;
  lr.play(first);
  lr.untilTutorialEnds();
  passGate(0);
  lr.advance(5.2);
  EXPECT_DOUBLE_EQ(lr.data().totalCoins, afterFirst + static_cast<double>(first.reward));
  EXPECT_EQ(lr.data().currentLevel, 1);
}

// The one second is game time. The interstitial holds the clock for 7 s after level selection
// opens, so the offer is looked for only after a further 1.05 s.
TEST_F(AttemptTest, TheRatingIsOfferedOneSecondAfterLevelSelectionFollowingLevel2) {
  for (int level = 0; level < 2; ++level) {
    Level l = lr.data().levels[static_cast<size_t>(level)];
    l.name = "One Gate";
    lr.play(l);
    if (level == 0)
      lr.untilTutorialEnds();
    else
      lr.untilUncovered();
    // The only gate, so passing it completes the level; the next round of the loop then plays the
    // level just unlocked.
    passGate(0);
    lr.advance(5.05);  // 1 s, then the 4 s panel: level selection opens
    ASSERT_TRUE(LevelSelection::instance->isVisible);
    EXPECT_FALSE(Rate::instance->isVisible);
    lr.advance(kInterstitial);  // the game stands still under the completion's advertisement
    EXPECT_FALSE(Rate::instance->isVisible);
    lr.advance(1.05);
    // After level 1 currentLevel is 1 (odd): no offer; after level 2 it is 2 and tempLevel is 4.
    EXPECT_EQ(Rate::instance->isVisible, level == 1) << "after level " << level + 1;
  }
  EXPECT_EQ(lr.data().tempLevel.id, 4);
}

struct InterstitialCase {
  int levelId;
  const char* ending;  // "complete", "fail", "home"
  bool asked;
};

class InterstitialRule : public AttemptTest, public ::testing::WithParamInterface<InterstitialCase> {};

// Plays one level to one kind of ending and compares the interstitial load counter before and
// after. With no advertisement ready, a request shows up as a new load, so nothing has to be shown
// or watched.
TEST_P(InterstitialRule, IsAskedForAtEveryCompletionAndAtOtherEndingsFromLevel3On) {
  const InterstitialCase c = GetParam();
  auto* ads = eng::platform::testAds();
  ASSERT_NE(ads, nullptr);
  ads->ready[static_cast<int>(eng::platform::AdKind::Interstitial)] = false;  // each request then leaves a load
  // Makes the tested level the current one: id 3 needs currentLevel 2, since the ids start at 1
  // and the index at 0.
  lr.data().currentLevel = c.levelId - 1;
  Level l = lr.data().levels[static_cast<size_t>(c.levelId - 1)];
  l.name = "One Gate";
  // Shortens the limit so that the "fail" ending arrives soon; the other endings come well before
  // it.
  l.time = 20;
  lr.play(l);
  if (c.levelId == 1)
    lr.untilTutorialEnds();
  else
    lr.untilUncovered();
  // Counted only once play is under way, so loads made while the attempt was starting are not
  // mistaken for a request by its ending.
  const int loadsBefore = ads->loads[static_cast<int>(eng::platform::AdKind::Interstitial)];
  if (std::string(c.ending) == "complete") {
    passGate(0);
    lr.advance(5.2);
  } else if (std::string(c.ending) == "fail") {
    // A 20 s limit fails at 21 s, and the panel and level selection follow by 26 s, which leaves 1
    // s to spare.
    lr.advance(27.0);
  } else {
    lr.controller().home();
    lr.advance(0.1);
  }
  EXPECT_EQ(ads->loads[static_cast<int>(eng::platform::AdKind::Interstitial)] > loadsBefore, c.asked);
}

// Levels 2 and 3 stand on either side of the threshold for failing and going home. The completions
// at levels 1 and 2 show that the threshold does not apply to them.
INSTANTIATE_TEST_SUITE_P(Endings, InterstitialRule,
                         ::testing::Values(InterstitialCase{1, "complete", true}, InterstitialCase{2, "fail", false},
                                           InterstitialCase{2, "home", false}, InterstitialCase{3, "fail", true},
                                           InterstitialCase{3, "home", true}, InterstitialCase{2, "complete", true}));

// Free mode schedules no repeating tick at all: isInvoking() is false, and 30 s of play leave both
// the label and the state as they were.
TEST_F(AttemptTest, FreeModeReadsDashesAndRunsNoCountdown) {
  Level free = lr.data().freeModeLevel;
  free.name = "Open Sky";
  lr.play(free);
  EXPECT_EQ(lr.text(lr.view().time), "00:00");
  lr.untilUncovered();
  EXPECT_EQ(lr.text(lr.view().checkpoints), "-/-");
  lr.advance(30);
  EXPECT_EQ(lr.text(lr.view().time), "00:00");
  EXPECT_EQ(lr.controller().state, LevelState::Playing);
  EXPECT_FALSE(lr.controller().isInvoking());
}

// No time passes between the competing calls, so only the state set by the first one can turn the
// others away. _levelUp() comes second because a win accepted after a loss would pay and unlock.
TEST_F(AttemptTest, TheFirstOfSeveralEndingsInOneStepWinsAndEndingsAfterHomeAreIgnored) {
  lr.play(testLevel(3, "One Gate"));
  lr.untilUncovered();
  lr.controller().wasted();
  lr.controller()._levelUp();
  lr.controller().outOfArea();
  EXPECT_EQ(lr.controller().state, LevelState::Wasted);
  // The count must be exactly 1: a repeated ending would report a second event even if the state
  // looked right.
  EXPECT_EQ(eng::analytics::count("GameController -- Wasted for Level = 1"), 1);
  lr.advance(6.5);
  EXPECT_TRUE(LevelSelection::instance->isVisible);
  EXPECT_EQ(lr.data().currentLevel, 0);  // nothing was paid or unlocked

  lr.play(testLevel(3, "One Gate"));
  lr.untilUncovered();
  lr.controller().home();
  lr.controller().wasted();
  lr.controller().outOfArea();
  lr.controller()._levelUp();
  // Longer than the 5 s an ending takes to open level selection, so a late ending left scheduled
  // after home() would have shown itself by now.
  lr.advance(8);
  EXPECT_FALSE(lr.view().isVisible);
  EXPECT_FALSE(LevelSelection::instance->isVisible);
  EXPECT_EQ(lr.world().activeSceneName(), "Menu");
}

TEST_F(AttemptTest, TheGameManagersObjectIsActiveOnlyWhileALevelIsOnScreen) {
  // A rewarded advertisement finished in the menus must never be taken for a revival.
  EXPECT_FALSE(GameManager::instance->gameObject().activeInHierarchy());
  // The 5 s limit fails at 6 s and level selection opens about 5 s later, so the 12 s below cover
  // the whole ending.
  lr.play(testLevel(3, "Open Sky", 5));
  EXPECT_TRUE(GameManager::instance->gameObject().activeInHierarchy());
  lr.untilUncovered();
  lr.advance(12);
  EXPECT_TRUE(LevelSelection::instance->isVisible);
  EXPECT_FALSE(GameManager::instance->gameObject().activeInHierarchy());
  // Called directly, as a late reward would do, to show that the state stays Failed even when the
  // call does arrive.
  lr.controller().revive();  // a late answer revives nothing
  EXPECT_EQ(lr.controller().state, LevelState::Failed);
}

// On desktop the target stays at 300 in both modes. On Android it switches between 60 and 30, and
// the screen's sleep setting changes with it.
TEST_F(AttemptTest, FrameRatePolicy) {
  auto& settings = eng::platform::settings();
  const auto before = settings.platform;
  settings.platform = eng::platform::PlatformKind::Desktop;
  GameManager::instance->setHighPerformance(true);
  EXPECT_EQ(lr.world().time().targetFrameRate, 300);
  GameManager::instance->setHighPerformance(false);
  EXPECT_EQ(lr.world().time().targetFrameRate, 300);

  settings.platform = eng::platform::PlatformKind::Android;
  // Opened after the desktop calls, so the counts below cover the Android switches only.
  eng::LogCapture log;
  GameManager::instance->setHighPerformance(true);
  EXPECT_EQ(lr.world().time().targetFrameRate, 60);
  EXPECT_EQ(eng::platform::services().info().screenSleepTimeout(), eng::platform::SleepTimeout::NeverSleep);
  GameManager::instance->setHighPerformance(true);
  EXPECT_EQ(log.count("setHighPerformance=True"), 1);  // already there: nothing logged
  GameManager::instance->setHighPerformance(false);
  EXPECT_EQ(lr.world().time().targetFrameRate, 30);
  EXPECT_EQ(eng::platform::services().info().screenSleepTimeout(), eng::platform::SleepTimeout::SystemSetting);
  EXPECT_EQ(log.count("setHighPerformance=False"), 1);
  // The settings are shared by the whole process, so the old platform is put back for later tests.
  // The checks above are EXPECTs, which do not leave the function early and skip this line.
  settings.platform = before;
}

}  // namespace

namespace {

// Brings an attempt to the point where the revival offer is on screen: one chance, a recorded
// revive point, a wasted plane and the second's wait for the panel. The course has two gates so
// that passing the first does not complete the level.
class RevivalTest : public AttemptTest {
 protected:
  void SetUp() override {
    AttemptTest::SetUp();
    lr.addScene("Two Gates", [this](eng::World& w) {
      addCourse(w, 2);
      player = addPlayer(w, {0, 100, 0});
    });
    Level l = testLevel(3, "Two Gates", 90);
    l.revivalChances = 1;
    lr.play(l);
    lr.untilUncovered();
    // Must be set before the gate is passed, since passing it is what records the revive point.
    CheckpointManager::instance->checkpoints[0]->isRevivable = true;
    passGate(0);  // records the revive point
    ASSERT_TRUE(CheckpointManager::revivePoint->isSet());
    recorded = CheckpointManager::revivePoint->time;
    // Lets the countdown move 3 s past the recorded time; otherwise a revival that kept the
    // current time would look the same as one that restored it.
    lr.advance(3);
    lr.controller().wasted();
    lr.advance(1.05);
  }
  int recorded = 0;
};

// The button only opts in; the revival comes when the advertisement completes. It spends the
// single chance and puts the clock back to the recorded time.
TEST_F(RevivalTest, AWatchedAdvertisementRevivesWithTheRecordedTime) {
  ASSERT_TRUE(lr.view().wastedPanelRevivable->activeSelf());
  EXPECT_TRUE(lr.controller().isTimerPaused);
  std::string error;
  ASSERT_TRUE(eng::ui::clickWidget(lr.world(), &lr.view().reviveButton->gameObject(), error)) << error;
  EXPECT_TRUE(lr.controller().optedForRevival);
  eng::platform::testAds()->complete();
  lr.advance(0.1);
  EXPECT_EQ(lr.controller().state, LevelState::Playing);
  EXPECT_EQ(lr.controller().revivalChances, 0);
  EXPECT_FALSE(lr.view().wastedPanelRevivable->activeSelf());
  EXPECT_NEAR(lr.controller().time, recorded, 1);
  // Ten seconds outlast the 5 s offer, so a timeout still pending would end the attempt here. The
  // tolerance of 1 allows for a tick on either side of the sample.
  lr.advance(10);  // accepted in time: the offer's timeout does nothing; the countdown counts again
  EXPECT_EQ(lr.controller().state, LevelState::Playing);
  EXPECT_NEAR(lr.controller().time, recorded - 10, 1);
}

// 4.8 s is just inside the offer and 5.1 s just outside it. Once refused, the attempt goes
// straight to level selection with no further panel time.
TEST_F(RevivalTest, AnOfferNotTakenWithin5sEndsTheAttempt) {
  ASSERT_TRUE(lr.view().wastedPanelRevivable->activeSelf());
  const int frozen = lr.controller().time;
  lr.advance(4.8);
  EXPECT_EQ(lr.controller().time, frozen);  // the ticks change nothing while the offer is up
  lr.advance(0.3);
  EXPECT_EQ(lr.controller().state, LevelState::Wasted);
  EXPECT_TRUE(LevelSelection::instance->isVisible);
  EXPECT_FALSE(lr.view().wastedPanelRevivable->activeSelf());
  // The next attempt's countdown counts although the offer had paused the timer.
  lr.play(testLevel(3, "Two Gates", 90));
  lr.untilUncovered();
  // Three ticks show 90, 89 and 88, and 88 s reads "01:28". A pause carried over from the offer
  // would leave "01:30".
  lr.advance(3.05);
  EXPECT_EQ(lr.text(lr.view().time), "01:28");
}

}  // namespace

namespace {

TEST_F(AttemptTest, ThePauseButtonAppearsWithTheUncoveringAndOpensThePauseDialog) {
  lr.play(testLevel(3, "Open Sky", 60));
  EXPECT_FALSE(lr.view().pauseButton->gameObject().activeInHierarchy());  // no taps during the fade
  lr.untilUncovered();
  ASSERT_TRUE(lr.view().pauseButton->gameObject().activeInHierarchy());
  std::string error;
  ASSERT_TRUE(eng::ui::clickWidget(lr.world(), &lr.view().pauseButton->gameObject(), error)) << error;
  EXPECT_TRUE(Pause::instance->isVisible);
  // A time scale of 0 stops game time, so the 5 s advanced below bring no tick.
  EXPECT_FLOAT_EQ(lr.world().time().timeScale, 0.0f);
  const int frozen = lr.controller().time;
  lr.advance(5);
  EXPECT_EQ(lr.controller().time, frozen);
  Pause::instance->close(true, true);
  lr.advance(2.05);
  EXPECT_EQ(lr.controller().time, frozen - 2);
}

// The first attempt's step to level selection is due 5 s after wasted(), which is 3 s into the
// second attempt. The 6 s advance runs past that moment, so a leftover step would close the new
// attempt.
TEST_F(AttemptTest, AnAttemptStartedWhileAnotherIsEndingIsNotCutShortByIt) {
  lr.play(testLevel(3, "Open Sky", 60));
  lr.untilUncovered();
  lr.controller().wasted();
  lr.advance(2);  // the wasted panel is up, level selection 4 s away
  ASSERT_TRUE(lr.view().wastedPanel->activeSelf());
  lr.play(testLevel(3, "Open Sky", 60));
  EXPECT_FALSE(lr.view().wastedPanel->activeSelf());
  lr.advance(6);
  EXPECT_FALSE(LevelSelection::instance->isVisible);
  EXPECT_TRUE(lr.view().isVisible);
  EXPECT_EQ(lr.controller().state, LevelState::Playing);
}

}  // namespace
