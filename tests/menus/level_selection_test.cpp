// Level selection: the strip a record gives (looks, buttons, names, rewards), completing a
// level, the scroll buttons, the free-mode tiles, starting a level and the taps that must do
// nothing, and records whose level table was repaired or changed size.
#include "src/menus/level_selection.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/analytics.h"
#include "engine/core/log.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_system.h"
#include "src/app/ui_manager.h"
#include "src/data/data_manager.h"
#include "src/data/number_text.h"
#include "src/level/game_controller.h"
#include "src/level/game_manager.h"
#include "src/menus/custom_message.h"
#include "src/menus/level_thumb_panel.h"
#include "src/menus/main_menu.h"
#include "src/menus/my_utils.h"
#include "src/menus/profile.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"

namespace {

namespace ui = eng::ui;

class LevelSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A level scene with nothing but ground, for the test that returns to the menu from a level.
    run.world.registerScene("Test Level", [](eng::World& w) { w.createObject("Ground"); });
    run.boot();
    MainMenu::instance->close(false);
    Profile::instance->close(false);
    screen = LevelSelection::instance.get();
    // Points at the live record, so a change made by a test is what the screen reads when it is
    // next shown. Both pointers can be taken only after the boot has created the instances.
    data = &DataManager::instance->data;
  }
  // Shown and past its one-second cover, as a player finds it.
  void open() {
    screen->show();
    run.advance(1.05);
  }
  // Counts every child of the strip, also those switched off; looks() leaves those out.
  int thumbCount() { return static_cast<int>(screen->contentPanel->gameObject().transform().children().size()); }
  eng::GameObject& thumb(int i) { return screen->contentPanel->gameObject().transform().children()[i]->gameObject(); }
  eng::GameObject& child(eng::GameObject& go, int i) { return go.transform().children()[i]->gameObject(); }
  // Text sits in the first child of a holder. Holder 3 carries the level number and holder 4 the
  // reward.
  ui::Text* text(eng::GameObject& t, int holder) { return child(child(t, holder), 0).getComponent<ui::Text>(); }
  bool interactable(int i) { return thumb(i).getComponent<ui::Button>()->interactable; }
  enum Look { Completed, Current, Locked, Mixed };
  // A thumbnail's children 0, 1 and 2 are its completed, current and locked looks. Exactly one may
  // be on; none or several give Mixed, which no test expects, so a half-switched thumbnail fails.
  Look look(int i) {
    eng::GameObject& t = thumb(i);
    const bool on[3] = {child(t, 0).activeSelf(), child(t, 1).activeSelf(), child(t, 2).activeSelf()};
    if (on[0] && !on[1] && !on[2]) return Completed;
    if (!on[0] && on[1] && !on[2]) return Current;
    if (!on[0] && !on[1] && on[2]) return Locked;
    return Mixed;
  }
  std::vector<Look> looks() {
    std::vector<Look> out;
    for (int i = 0; i < thumbCount(); ++i)
      if (thumb(i).activeSelf()) out.push_back(look(i));
    return out;
  }
  // Returns the reason the click did not land, or an empty string when it did, so a test can
  // expect either result.
  std::string click(eng::GameObject& target) {
    std::string error;
    ui::clickWidget(run.world, &target, error);
    return error;
  }

  testkit::TempDir dir;
  testkit::GameRun run{dir.path()};
  LevelSelection* screen = nullptr;
  Data* data = nullptr;
};

TEST_F(LevelSelectionTest, ANewPlayersStripOpensOnlyTheFirstLevelAndStandsAtItsStart) {
  open();
  ASSERT_EQ(thumbCount(), 10);
  EXPECT_EQ(looks(),
            (std::vector<Look>{Current, Locked, Locked, Locked, Locked, Locked, Locked, Locked, Locked, Locked}));
  // Only the level at currentLevel can be tapped here, as nothing has been completed yet.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(interactable(i), i == 0) << i;
  EXPECT_EQ(thumb(0).name(), "01");
  EXPECT_EQ(thumb(9).name(), "10");
  EXPECT_EQ(text(thumb(0), 3)->text, "01");
  EXPECT_EQ(text(thumb(9), 3)->text, "10");
  EXPECT_EQ(text(thumb(0), 3)->color, eng::Color::black());
  EXPECT_EQ(text(thumb(0), 4)->color, data->uiData.gameYellow);
  EXPECT_EQ(text(thumb(1), 3)->color, data->uiData.gameYellowFade);
  // The expected text takes the same conversion from the record's reward, so it doesn't depend on
  // a fixed amount.
  EXPECT_EQ(text(thumb(4), 4)->text, "$" + MyUtils::toString(data->moneyConversion(data->levels[4].reward)));
  EXPECT_EQ(screen->freeModeUnlocksAt->text, "UNLOCKS AT LEVEL 4");
  EXPECT_TRUE(screen->freeModeLockedButton->gameObject().activeSelf());
  EXPECT_FALSE(screen->freeModeUnlockedButton->gameObject().activeSelf());
  EXPECT_EQ(screen->scrollPercent, 0.0f);
  EXPECT_EQ(screen->scrollRect->horizontalNormalizedPosition(), 0.0f);
  // One thumbnail and one gap per level, and the gap after the last.
  EXPECT_FLOAT_EQ(screen->totalWidth, 10 * 200 + 10 * 15 + 15);
  // Ten levels give 2000 + 150 + 15 = 2165, the width the scroll step is worked out from.
  EXPECT_EQ(screen->contentPanel->rect().width, screen->totalWidth);

  EXPECT_NE(click(thumb(1)), "");  // locked: the tap reaches nothing
  EXPECT_FALSE(run.world.sceneLoadPending());
}

TEST_F(LevelSelectionTest, CompletingTheThirdLevelMovesTheLooksOnOpensFreeModeAndScrolls) {
  data->currentLevel = 2;
  open();
  // levelUp() is called as at the end of a played level, so the level being played is put in
  // tempLevel first.
  data->tempLevel = data->levels[2];
  data->levelUp();  // unlocks level 4, tells this screen

  EXPECT_EQ(data->currentLevel, 3);
  EXPECT_EQ(looks(), (std::vector<Look>{Completed, Completed, Completed, Current, Locked, Locked, Locked, Locked,
                                        Locked, Locked}));
  EXPECT_EQ(text(thumb(2), 4)->color, data->uiData.gameYellowFade);
  EXPECT_EQ(text(thumb(3), 3)->color, eng::Color::black());
  EXPECT_TRUE(interactable(3));
  EXPECT_FALSE(interactable(4));
  EXPECT_FALSE(screen->freeModeLockedButton->gameObject().activeSelf());
  EXPECT_TRUE(screen->freeModeUnlockedButton->gameObject().activeSelf());
  // Level index 3 of ten levels gives 3 / 10.
  EXPECT_FLOAT_EQ(screen->scrollPercent, 0.3f);
  EXPECT_FLOAT_EQ(screen->scrollRect->horizontalNormalizedPosition(), 0.3f);
}

TEST_F(LevelSelectionTest, TheLastLevelKeepsTheCurrentLookForGood) {
  // Index 9 is the last of the ten, so there is no further level to unlock. The thumbnail then
  // keeps the current look instead of turning to completed, and the strip stays at its end.
  data->currentLevel = 9;
  open();
  data->tempLevel = data->levels[9];
  data->levelUp();
  EXPECT_EQ(look(9), Current);
  EXPECT_EQ(screen->scrollPercent, 1.0f);
}

// The strip position for each current level: the start, c / n, or the end.
class AutoScrollTest : public LevelSelectionTest, public ::testing::WithParamInterface<std::pair<int, float>> {};

// The position comes from currentLevel alone when the screen is shown, with no scroll button
// pressed.
TEST_P(AutoScrollTest, ShowingTheScreenPutsTheCurrentLevelInView) {
  data->currentLevel = GetParam().first;
  open();
  EXPECT_FLOAT_EQ(screen->scrollPercent, GetParam().second);
  EXPECT_FLOAT_EQ(screen->scrollRect->horizontalNormalizedPosition(), GetParam().second);
}

// The pairs lie on both sides of each change: 2 still stands at the start while 3 gives 3 / 10,
// and 6 gives 6 / 10 while 7 already goes to the end.
INSTANTIATE_TEST_SUITE_P(CurrentLevels, AutoScrollTest,
                         ::testing::Values(std::pair{0, 0.0f}, std::pair{2, 0.0f}, std::pair{3, 0.3f},
                                           std::pair{6, 0.6f}, std::pair{7, 1.0f}, std::pair{9, 1.0f}));

// The scroll buttons from a stored position: a step of `offset` percent with its event, or, in
// the edge zone, a jump to the edge that keeps scrollPercent and sends nothing.
struct ScrollCase {
  const char* name;
  float from;  // scrollPercent before the press
  bool right;
  float scrollPercent, position;  // after
  const char* event;              // "" none
};

// Stored position and strip position are listed apart because a jump to the edge moves only the
// strip: from 0.25 a left press shows 0.0 yet keeps 0.25.
class ScrollButtonTest : public LevelSelectionTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollButtonTest, StepsOrJumpsToTheEdge) {
  const ScrollCase& c = GetParam();
  open();
  // One thumbnail as a share of the strip in percent, about 9.24. The edge zone is three steps,
  // about 27.7, so 0.25 lies inside it on the left and 0.8 inside it on the right, beyond about
  // 72.3.
  const float step = 200.0f / 2165.0f * 100.0f;
  EXPECT_FLOAT_EQ(screen->offset, step);
  EXPECT_FLOAT_EQ(screen->scrollLimit, 3 * step);
  eng::analytics::clear();
  eng::LogCapture log;
  // Sets only the stored number and leaves the strip where it is, so the press has to work from
  // scrollPercent.
  screen->scrollPercent = c.from;
  (c.right ? screen->rightButton : screen->leftButton)->onClick.invoke();
  EXPECT_NEAR(screen->scrollPercent, c.scrollPercent, 1e-5);
  EXPECT_NEAR(screen->scrollRect->horizontalNormalizedPosition(), c.position, 1e-5);
  EXPECT_EQ(eng::analytics::sent("LevelSelection::scrollLeft()"), std::string(c.event) == "left");
  EXPECT_EQ(eng::analytics::sent("LevelSelection::scrollRight()"), std::string(c.event) == "right");
  if (*c.event) {
    // The log gives the position after the step, as a percentage.
    EXPECT_TRUE(log.contains("Scroll Value = " + generalNumber(screen->scrollPercent * 100.0f) + "%"));
  }
}

// The same step as a fraction of one, the unit of scrollPercent; offset and scrollLimit are in
// percent.
constexpr float kStep = 200.0f / 2165.0f;
// From the middle a left press goes from 0.5 to about 0.408, and from 0.25 a right press goes to
// about 0.342. The same 0.25 thus jumps to the left but steps to the right, because each button
// looks only at its own edge.
INSTANTIATE_TEST_SUITE_P(
    Table, ScrollButtonTest,
    ::testing::Values(ScrollCase{"LeftAtTheStartJumpsToIt", 0.0f, false, 0.0f, 0.0f, ""},
                      ScrollCase{"LeftInsideTheEdgeZoneJumpsAndKeepsThePosition", 0.25f, false, 0.25f, 0.0f, ""},
                      ScrollCase{"LeftFromTheMiddleSteps", 0.5f, false, 0.5f - kStep, 0.5f - kStep, "left"},
                      ScrollCase{"RightFromTheStartSteps", 0.0f, true, kStep, kStep, "right"},
                      ScrollCase{"RightFromAStoredPositionSteps", 0.25f, true, 0.25f + kStep, 0.25f + kStep, "right"},
                      ScrollCase{"RightInsideTheEdgeZoneJumpsToTheEnd", 0.8f, true, 0.8f, 1.0f, ""},
                      ScrollCase{"RightAtTheEndJumps", 1.0f, true, 1.0f, 1.0f, ""}),
    [](const ::testing::TestParamInfo<ScrollCase>& i) { return std::string(i.param.name); });

TEST_F(LevelSelectionTest, ATapOnALevelStartsItAfterOneSecondAndASecondTapInThatSecondDoesNothing) {
  data->currentLevel = 2;
  open();
  auto* gc = GameManager::instance->controller.get();
  eng::LogCapture log;
  // The second thumbnail is level index 1: the log line gives that index, the event and the
  // level's name count from one.
  ASSERT_EQ(click(thumb(1)), "");
  EXPECT_TRUE(eng::analytics::sent("LevelThumbPanel::playLevel() Level = 2"));
  EXPECT_TRUE(log.contains("LevelThumbPanel.playLevel=1"));
  EXPECT_EQ(data->tempLevel.name, "LEVEL 2");
  EXPECT_TRUE(screen->loading());

  eng::analytics::clear();
  // Called on the component itself, past the UI, so the refusal has to come from playLevel() and
  // not from a covered button. Level 3 is open at this point, so a lock can't be what stops it.
  // The free-mode handler is tried in the same way.
  thumb(2).getComponent<LevelThumbPanel>()->playLevel(2);  // during the launch
  screen->freeModeUnlocked();
  EXPECT_FALSE(eng::analytics::sent("LevelThumbPanel::playLevel() Level = 3"));
  EXPECT_EQ(data->tempLevel.name, "LEVEL 2");

  // Half a second in, the attempt must not have begun; another 0.6 makes 1.1 s, past the
  // one-second wait.
  run.advance(0.5);
  EXPECT_FALSE(gc->attemptRunning());
  run.advance(0.6);
  EXPECT_EQ(run.world.activeSceneName(), "LEVEL 2");
  EXPECT_FALSE(screen->isVisible);
  EXPECT_TRUE(gc->attemptRunning());
}

TEST_F(LevelSelectionTest, TheLockedFreeModeTileAnswersWithTheLockedAlert) {
  open();
  auto& audio = *run.world.subsystem<eng::AudioSystem>().nullBackend();
  // Drops earlier sounds so that exactly one "locked" sound can be expected.
  audio.clear();
  ASSERT_EQ(click(screen->freeModeLockedButton->gameObject()), "");
  EXPECT_TRUE(eng::analytics::sent("LevelSelection::freeModeLocked()"));
  EXPECT_EQ(audio.count(eng::AudioEvent::Kind::OneShot, "locked"), 1);
  EXPECT_EQ(CustomMessage::instance->title->text, "LOCKED");
  EXPECT_EQ(CustomMessage::instance->text->text, "Unlocks at Level 4");
  EXPECT_FALSE(run.world.sceneLoadPending());
}

TEST_F(LevelSelectionTest, TheOpenFreeModeTileStartsTheFreeModeAtOnce) {
  // Index 3 is level 4, the level at which free mode opens.
  data->currentLevel = 3;
  open();
  ASSERT_EQ(click(screen->freeModeUnlockedButton->gameObject()), "");
  EXPECT_TRUE(eng::analytics::sent("LevelSelection::freeModeUnlocked() - Playing"));
  EXPECT_EQ(data->tempLevel.name, "FREE MODE");
  EXPECT_FALSE(screen->isVisible);
  EXPECT_TRUE(GameManager::instance->controller->attemptRunning());
  // The attempt already runs within the click, but the scene changes only with the next frame,
  // unlike a numbered level, which waits a second first.
  run.world.tick(0.016f);
  EXPECT_EQ(run.world.activeSceneName(), "FREE MODE");
}

TEST_F(LevelSelectionTest, ShownAfterALevelItBringsBackTheMenuSceneWithItselfOpen) {
  run.world.loadScene("Test Level");
  // The load completes in this tick; until then the menu scene would still be the active one.
  run.world.tick(0.016f);
  ASSERT_EQ(run.world.activeSceneName(), "Test Level");

  screen->show();
  EXPECT_TRUE(run.world.sceneLoadPending());  // the load happens at the frame's end
  // Active in the hierarchy means its parents are on too, so the cover really shows while the load
  // is pending.
  EXPECT_TRUE(screen->loadingPanel->activeInHierarchy());
  EXPECT_EQ(UIManager::instance->currentLayer, UILayer::LevelSelection);
  run.world.tick(0.016f);
  EXPECT_EQ(run.world.activeSceneName(), "Menu");
  EXPECT_TRUE(screen->isVisible);
  EXPECT_EQ(thumbCount(), 10);  // the strip lives with the screen, across the loads
  // Past the one-second cover, which has to have been taken away again after the load.
  run.advance(1.05);
  EXPECT_FALSE(screen->loadingPanel->activeSelf());
}

// A record changed behind the screen's back (reset, repaired, a longer or shorter table) gives
// a strip that matches it on the next show.
class ChangedRecordTest : public LevelSelectionTest, public ::testing::WithParamInterface<int> {};

TEST_P(ChangedRecordTest, TheNextShowGivesOneThumbnailPerLevelWithTheRecordsLooks) {
  const int levels = GetParam();
  open();
  // The record is changed while the screen is closed, so only the next show() can bring the strip
  // into line.
  screen->close(false);
  // Growing from 10 to 13 appends copies of the last level, and shrinking to 4 drops the last six.
  data->levels.resize(static_cast<size_t>(levels), data->levels.back());
  // The count is a value of its own and does not follow the vector's size, so both are set
  // together.
  data->totalLevels = levels;
  data->currentLevel = levels / 2;
  open();
  // Only active thumbnails are counted, so the result holds whether surplus ones are removed or
  // switched off.
  ASSERT_EQ(looks().size(), static_cast<size_t>(levels));
  for (int i = 0; i < levels; ++i) {
    // With 13 levels the current index is 13 / 2 = 6: six completed, the seventh current, six
    // locked.
    EXPECT_EQ(look(i), i < levels / 2 ? Completed : i == levels / 2 ? Current : Locked) << i;
    EXPECT_EQ(interactable(i), i <= levels / 2) << i;
  }
  // Names have two digits: 4 levels end in "04", 10 in "10".
  EXPECT_EQ(thumb(levels - 1).name(), (levels < 10 ? "0" : "") + std::to_string(levels));
  // A thumbnail and its gap take 200 + 15, plus the gap after the last: 4 levels give 875 and 13
  // give 2810.
  EXPECT_FLOAT_EQ(screen->totalWidth, static_cast<float>(levels * 215 + 15));
}

// Fewer levels than the strip was first built with, the same number, and more.
INSTANTIATE_TEST_SUITE_P(LevelCounts, ChangedRecordTest, ::testing::Values(4, 10, 13));

}  // namespace
