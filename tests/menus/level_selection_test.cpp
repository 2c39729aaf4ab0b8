// Level selection's screen shape: shown after a level it brings back the menu scene; the
// free-mode tile; a completed level moving the thumbnails' looks on.
#include "src/menus/level_selection.h"

#include <gtest/gtest.h>

#include "engine/ui/layout.h"
#include "src/app/ui_manager.h"
#include "src/data/data_manager.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"

namespace {

namespace ui = eng::ui;

class LevelSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run.world.registerScene("Test Level", [](eng::World& w) { w.createObject("Ground"); });
    run.boot();
    screen = LevelSelection::instance.get();
    data = &DataManager::instance->data;
  }
  // A strip of ten thumbnails with the children the looks address, as the thumbnail template
  // has them: three markers, then two holders of the number and reward texts.
  void buildStrip() {
    auto* panel = &screen->contentPanel->gameObject();
    for (int i = 0; i < 10; ++i) {
      auto* thumb = ui::button(panel, "0" + std::to_string(i + 1), "", ui::centered({200, 240}));
      for (const char* marker : {"Completed", "Current", "Locked"}) ui::node(&thumb->gameObject(), marker, ui::fill());
      for (const char* holder : {"Number", "Reward"})
        ui::label(ui::node(&thumb->gameObject(), holder, ui::fill()), "Text", "", ui::fill());
      if (i < data->currentLevel)
        screen->completedThumb(thumb->gameObject());
      else if (i == data->currentLevel)
        screen->currentThumb(thumb->gameObject());
      else
        screen->lockedThumb(thumb->gameObject());
      thumb->interactable = i <= data->currentLevel;
    }
  }
  eng::GameObject& thumb(int i) { return screen->contentPanel->gameObject().transform().children()[i]->gameObject(); }
  eng::GameObject& child(eng::GameObject& go, int i) { return go.transform().children()[i]->gameObject(); }
  eng::Color textColour(eng::GameObject& t, int holder) {
    return child(child(t, holder), 0).getComponent<ui::Text>()->color;
  }
  std::vector<bool> markers(eng::GameObject& t) {
    return {child(t, 0).activeSelf(), child(t, 1).activeSelf(), child(t, 2).activeSelf()};
  }

  testkit::TempDir dir;
  testkit::GameRun run{dir.path()};
  LevelSelection* screen = nullptr;
  Data* data = nullptr;
};

TEST_F(LevelSelectionTest, ShownAfterALevelItBringsBackTheMenuSceneWithItselfOpen) {
  run.world.loadScene("Test Level");
  run.world.tick(0.016f);
  ASSERT_EQ(run.world.activeSceneName(), "Test Level");

  screen->show();
  EXPECT_EQ(run.world.activeSceneName(), "Test Level");  // the load happens at the frame's end
  EXPECT_TRUE(run.world.sceneLoadPending());
  EXPECT_TRUE(screen->isVisible);
  EXPECT_TRUE(screen->gameObject().activeSelf());
  EXPECT_TRUE(screen->loadingPanel->activeInHierarchy());
  EXPECT_EQ(UIManager::instance->currentLayer, UILayer::LevelSelection);

  run.world.tick(0.016f);
  EXPECT_EQ(run.world.activeSceneName(), "Menu");
  EXPECT_TRUE(screen->isVisible);
  run.world.advance(1.05);
  EXPECT_FALSE(screen->loadingPanel->activeSelf());  // the cover lifts after a second

  screen->close(false);
  EXPECT_FALSE(screen->gameObject().activeSelf());
}

TEST_F(LevelSelectionTest, ShowingItInTheMenuLoadsNothingAndASecondShowDoesNothing) {
  screen->show();
  EXPECT_FALSE(run.world.sceneLoadPending());
  run.world.advance(1.05);
  screen->show();
  EXPECT_FALSE(screen->loadingPanel->activeSelf());
}

TEST_F(LevelSelectionTest, FreeModeTileIsLockedUntilTheFourthLevel) {
  EXPECT_EQ(screen->freeModeUnlocksAt->text, "UNLOCKS AT LEVEL 4");
  EXPECT_TRUE(screen->freeModeLockedButton->gameObject().activeSelf());
  EXPECT_FALSE(screen->freeModeUnlockedButton->gameObject().activeSelf());
  const std::string reward = screen->freeModeReward->text;
  EXPECT_TRUE(reward == "$10K" || (reward.size() == 4 && reward.rfind("$1", 0) == 0 && reward.back() == 'K') ||
              reward == "$20K")
      << reward;
}

TEST_F(LevelSelectionTest, CompletingTheThirdLevelMovesTheLooksOnAndOpensFreeMode) {
  data->currentLevel = 2;
  buildStrip();
  data->tempLevel = data->levels[2];
  data->levelUp();  // unlocks level 4, tells this screen

  EXPECT_EQ(data->currentLevel, 3);
  EXPECT_EQ(markers(thumb(2)), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(textColour(thumb(2), 4), data->uiData.gameYellowFade);
  EXPECT_EQ(markers(thumb(3)), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(textColour(thumb(3), 3), eng::Color::black());
  EXPECT_EQ(textColour(thumb(3), 4), data->uiData.gameYellow);
  EXPECT_TRUE(thumb(3).getComponent<ui::Button>()->interactable);
  EXPECT_EQ(markers(thumb(4)), (std::vector<bool>{false, false, true}));
  EXPECT_FALSE(thumb(4).getComponent<ui::Button>()->interactable);
  EXPECT_FALSE(screen->freeModeLockedButton->gameObject().activeSelf());
  EXPECT_TRUE(screen->freeModeUnlockedButton->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(screen->scrollPercent, 0.3f);
}

TEST_F(LevelSelectionTest, TheLastLevelKeepsTheCurrentLookForGood) {
  data->currentLevel = 9;
  buildStrip();
  data->tempLevel = data->levels[9];
  data->levelUp();
  EXPECT_EQ(markers(thumb(9)), (std::vector<bool>{false, true, false}));
}

}  // namespace
