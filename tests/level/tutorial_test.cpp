// Level 1's tutorial: the panel timeline, what comes with which panel, and that the course and
// the countdown wait for its end.
#include <gtest/gtest.h>

#include "engine/ui/layout.h"
#include "src/level/checkpoint_manager.h"
#include "src/level/game_controller.h"
#include "src/level/game_view.h"
#include "src/level/radar.h"
#include "src/level/tutorial_manager.h"
#include "tests/level/level_run.h"

using namespace leveltest;

namespace {

class TutorialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The radar's canvas is wired by hand here, since the timeline test asks Radar::instance
    // whether it is on.
    lr.addScene("First Course", [](eng::World& w) {
      addCourse(w, 3);
      auto* radarCanvas = eng::ui::canvas(w, "Radar Canvas", 4);
      auto* radar = w.createObject("Radar")->addComponent<Radar>();
      radar->canvas = radarCanvas;
    });
    // A copy of the first level's entry, renamed to the scene added above; the record itself keeps
    // its own name.
    first = lr.data().levels[0];
    first.name = "First Course";
  }
  TutorialManager& tutorial() { return *TutorialManager::instance.get(); }
  // Gives the highest index whose panel is active, or -1 when none is.
  int shownPanel() {
    int shown = -1;
    for (size_t i = 0; i < tutorial().panels.size(); ++i)
      if (tutorial().panels[i]->activeSelf()) shown = static_cast<int>(i);
    return shown;
  }
  bool anyGateShown() {
    for (auto& c : CheckpointManager::instance->checkpoints)
      if (c->gameObject().activeSelf()) return true;
    return false;
  }
  LevelRun lr;
  Level first;
};

TEST_F(TutorialTest, PanelKAtOnePlusFourKSecondsThenTheCourseAndCountdown) {
  const int n = static_cast<int>(tutorial().panels.size());
  ASSERT_GE(n, 5);
  lr.play(first);
  // Stopping at 0.95 s keeps clear of the change at 1 s. The loop then adds 0.1 and steps of 4.0,
  // so each check falls 0.05 s after a change: panel 2 is checked at 9.05 s.
  lr.advance(0.95);
  EXPECT_EQ(shownPanel(), -1);
  EXPECT_FALSE(anyGateShown());
  for (int k = 0; k < n; ++k) {
    lr.advance(k == 0 ? 0.1 : 4.0);  // 1 + 4k s after the start
    EXPECT_EQ(shownPanel(), k) << "at panel " << k;
    EXPECT_EQ(tutorial().currentPanelIndex, k);
    EXPECT_EQ(Radar::instance->isOn(), k >= 1) << "at panel " << k;
    EXPECT_EQ(lr.view().legendPanel->activeSelf(), k >= 2) << "at panel " << k;
    EXPECT_FALSE(lr.view().pauseButton->gameObject().activeSelf());
    EXPECT_FALSE(anyGateShown());
    EXPECT_FALSE(lr.controller().isInvoking());  // no countdown yet
    EXPECT_EQ(lr.text(lr.view().time), "02:00");
  }
  // With five panels this reaches 21.05 s, just past the end at 21 s.
  lr.advance(4.0);  // 1 + 4n s: the tutorial ends
  EXPECT_EQ(shownPanel(), -1);
  EXPECT_FALSE(tutorial().gameObject().activeSelf());
  EXPECT_EQ(tutorial().currentPanelIndex, -1);
  EXPECT_EQ(CheckpointManager::instance->currentGate(), CheckpointManager::instance->checkpoints[0].get());
  EXPECT_TRUE(lr.view().pauseButton->gameObject().activeSelf());
  EXPECT_TRUE(lr.controller().isInvoking());
  // The clock still read 02:00 at the last panel, so 01:59 here means the countdown began only
  // when the tutorial ended.
  lr.advance(2.05);
  EXPECT_EQ(lr.text(lr.view().time), "01:59");
}

TEST_F(TutorialTest, ASecondRunOfLevel1StartsAgainFromTheFirstPanel) {
  lr.play(first);
  // Half a second past the end, so the restart has to bring back a tutorial that already switched
  // itself off.
  lr.advance(1.0 + 4.0 * static_cast<double>(tutorial().panels.size()) + 0.5);
  lr.controller().restartLevel();
  lr.advance(1.05);
  EXPECT_EQ(shownPanel(), 0);
}

TEST_F(TutorialTest, OtherLevelsNeverShowIt) {
  // Same scene as the first level but the second level's entry, so only the entry can keep the
  // tutorial away.
  Level second = lr.data().levels[1];
  second.name = "First Course";
  lr.play(second);
  // On the first level panel 2 would be up at this time, from 9 s to 13 s.
  lr.advance(10);
  EXPECT_EQ(shownPanel(), -1);
  EXPECT_FALSE(tutorial().gameObject().activeSelf());
  EXPECT_TRUE(anyGateShown());
}

}  // namespace
