// The top bar: its texts from the record, the back button shown off the main menu and its walk
// back through the menus, the settings button, the avatar, and its life as a menu-scene object.
#include <gtest/gtest.h>

#include "engine/ui/toggle.h"
#include "src/app/fm_sprite_manager.h"
#include "src/app/ui_manager.h"
#include "src/data/data_manager.h"
#include "src/menus/level_selection.h"
#include "src/menus/main_menu.h"
#include "src/menus/profile.h"
#include "src/menus/settings.h"
#include "src/menus/top_bar_hud.h"
#include "src/menus/vehicle_selection.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"

namespace {

class TopBarTest : public ::testing::Test {
 protected:
  // The main menu stays open here, because the back button cases start from it.
  void SetUp() override {
    run.boot();
    Profile::instance->close(false);
    // A plain pointer into the menu scene: it must not be dereferenced once that scene has been
    // unloaded.
    hud = Hud::instance.get();
    data = &DataManager::instance->data;
  }
  // The cases write record fields directly, so the bar needs running frames to pick the values up
  // before its texts are read.
  void step() { run.advance(0.05); }  // a few physics steps
  bool backShown() { return hud->backButton->gameObject().activeSelf(); }

  testkit::TempDir dir;
  testkit::GameRun run{dir.path()};
  Hud* hud = nullptr;
  Data* data = nullptr;
};

TEST_F(TopBarTest, ShowsTheNameMoneyAndLevelOfTheRecord) {
  ASSERT_NE(hud, nullptr);
  data->totalCoins = 1.5;
  // Levels count from zero in the record and from one on screen, so 3 reads "LEVEL 4".
  data->currentLevel = 3;
  data->name = "maverick";
  step();
  EXPECT_EQ(hud->moneyText->text, "$1.5M");
  EXPECT_EQ(hud->levelText->text, "LEVEL 4");
  EXPECT_EQ(hud->nameText->text, "MAVERICK");
}

// Bytes of 0x80 and above must pass through untouched, or a multi-byte character would break: the
// accented letters keep their lower case while "nal" becomes "NAL". A hex escape swallows every
// hex digit after it, so the space before "ace" is needed to end \x88.
TEST_F(TopBarTest, UpperCaseChangesAsciiLettersOnlyAndKeepsUtf8Whole) {
  EXPECT_EQ(upperCaseAscii("jos\xC3\xA9 \xC3\xBCnal-7"), "JOS\xC3\xA9 \xC3\xBCNAL-7");
  EXPECT_EQ(upperCaseAscii("\xE2\x9C\x88 ace"), "\xE2\x9C\x88 ACE");
}

TEST_F(TopBarTest, TheBackButtonShowsOffTheMainMenuAndWalksTheMenusBack) {
  step();
  EXPECT_FALSE(backShown());  // on the main menu
  MainMenu::instance->play();
  step();
  EXPECT_TRUE(backShown());
  VehicleSelection::instance->select();
  step();
  EXPECT_TRUE(backShown());
  ASSERT_EQ(UIManager::instance->currentLayer, UILayer::LevelSelection);

  // Both presses follow each other without a step: the screens change within the call, while the
  // back button's own visibility is read only after frames have run.
  hud->backButton->onClick.invoke();
  EXPECT_FALSE(LevelSelection::instance->isVisible);
  EXPECT_TRUE(VehicleSelection::instance->isVisible);
  hud->backButton->onClick.invoke();
  EXPECT_FALSE(VehicleSelection::instance->isVisible);
  EXPECT_TRUE(MainMenu::instance->isVisible);
  step();
  EXPECT_FALSE(backShown());
  hud->back();  // on the main menu: nothing
  EXPECT_TRUE(MainMenu::instance->isVisible);
  EXPECT_FALSE(VehicleSelection::instance->isVisible);
}

TEST_F(TopBarTest, TheSettingsButtonOpensSettings) {
  hud->settingsButton->onClick.invoke();
  EXPECT_TRUE(Settings::instance->isVisible);
}

TEST_F(TopBarTest, RefreshShowsTheAvatarOfTheRecord) {
  data->avatarIndex = 3;
  hud->refresh();
  EXPECT_EQ(hud->avatar->sprite, FMSpriteManager::instance->getSprite(SheetType::AVATARS, "3"));
  // Without this, a sprite missing from the sheet could make the comparison above pass with null
  // on both sides.
  EXPECT_NE(hud->avatar->sprite, nullptr);
}

TEST_F(TopBarTest, TheProfileRefreshesItWhenThePilotIsChosen) {
  Profile::instance->show();
  step();
  // Toggling marks the choice, and next() confirms it. No name is entered, so the bar shows the
  // default in capitals.
  Profile::instance->avatars[5]->getComponent<eng::ui::Toggle>()->setIsOn(true);
  Profile::instance->next();
  step();
  EXPECT_EQ(hud->avatar->sprite, FMSpriteManager::instance->getSprite(SheetType::AVATARS, "5"));
  EXPECT_EQ(hud->nameText->text, "PLAYER");
}

TEST_F(TopBarTest, ItLivesWithTheMenuSceneAndASecondOneDoesNotTakeOver) {
  auto* other = run.world.createObject("Another Bar")->addComponent<Hud>();
  // Gives the second bar a frame to start, which is when it could have claimed the instance.
  run.world.tick(0.016f);
  EXPECT_EQ(Hud::instance.get(), hud);
  EXPECT_TRUE(other->gameObject().alive());  // not destroyed either

  // A scene without a bar, so that a surviving instance could only be the old one carried over.
  run.world.registerScene("Elsewhere", [](eng::World& w) { w.createObject("Ground"); });
  run.world.loadScene("Elsewhere");
  run.world.tick(0.016f);
  // The old bar went with its scene, so hud is stale from here on and only Hud::instance is read.
  EXPECT_EQ(Hud::instance.get(), nullptr);
  run.world.loadScene("Menu");
  run.world.tick(0.016f);
  ASSERT_NE(Hud::instance.get(), nullptr);
}

}  // namespace
