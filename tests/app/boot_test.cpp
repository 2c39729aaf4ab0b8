// The boot scene: nineteen managers and screens one by one, the first run told from later
// ones, and the manager pattern keeping one of each across scene loads.
#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/core/analytics.h"
#include "engine/core/log.h"
#include "engine/core/save_store.h"
#include "src/app/fm_sprite_manager.h"
#include "src/app/sound_manager.h"
#include "src/app/ui_manager.h"
#include "src/data/data_json.h"
#include "src/data/data_manager.h"
#include "src/data/static_data.h"
#include "src/level/game_manager.h"
#include "src/level/tutorial_manager.h"
#include "src/menus/custom_message.h"
#include "src/menus/level_selection.h"
#include "src/menus/main_menu.h"
#include "src/menus/pause.h"
#include "src/menus/profile.h"
#include "src/menus/quit.h"
#include "src/menus/rate.h"
#include "src/menus/settings.h"
#include "src/menus/shop.h"
#include "src/menus/vehicle_selection.h"
#include "src/menus/welcome_back.h"
#include "src/services/ad_overlay.h"
#include "src/services/stub_manager.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"

namespace {

// Counts what the world holds instead of asking the static instance, so a duplicate that never
// became the instance still shows.
template <class T>
int liveCount(const eng::World& w) {
  return static_cast<int>(w.findObjectsOfType<T>(true).size());
}

// How many of each long-lived class exist, in boot-step order.
std::vector<int> managerCounts(const eng::World& w) {
  // AdManager and IapManager are made by StubManager when it initialises, if they do not exist
  // yet. Since the order is fixed, a failed comparison shows by its position which class is
  // missing or doubled.
  return {liveCount<DataManager>(w),    liveCount<StubManager>(w), liveCount<FMSpriteManager>(w),
          liveCount<SoundManager>(w),   liveCount<UIManager>(w),   liveCount<Profile>(w),
          liveCount<MainMenu>(w),       liveCount<WelcomeBack>(w), liveCount<VehicleSelection>(w),
          liveCount<LevelSelection>(w), liveCount<Settings>(w),    liveCount<Rate>(w),
          liveCount<AdOverlay>(w),      liveCount<Pause>(w),       liveCount<Quit>(w),
          liveCount<Shop>(w),           liveCount<AdManager>(w),   liveCount<IapManager>(w)};
}

// Each test has one data folder of its own. Two runs inside the same test share it, and that
// shared save file is what makes the second a returning start.
class BootTest : public ::testing::Test {
 protected:
  testkit::TempDir dir;
  eng::LogCapture log;
};

TEST_F(BootTest, FirstRunSavesTheRecordBeforeAnyScreenAndOpensTheProfile) {
  testkit::GameRun run(dir.path());
  run.world.loadScene("Loader");
  run.world.advance(0.15);  // the first wait and boot step 1
  ASSERT_TRUE(DataManager::instance);
  // No StubManager yet means the boot has not gone past its first step, so the record found below
  // was saved before any screen was made.
  EXPECT_FALSE(StubManager::instance);
  EXPECT_FALSE(MainMenu::instance);
  EXPECT_FALSE(Profile::instance);
  {
    // A separate store opens the file by its path, so the key must have reached the disk and not
    // only the running game's memory.
    eng::SaveStore file(run.saveFile());
    ASSERT_TRUE(file.hasKey("qlx stub"));
  }

  // This brings the total to 1.15 s, in the middle of the nineteen steps; the next second brings
  // it to 2.15 s, past the last step at about 1.9 s.
  run.world.advance(1.0);
  EXPECT_EQ(run.world.activeSceneName(), "Loader");  // still building
  run.world.advance(1.0);
  EXPECT_EQ(run.world.activeSceneName(), "Menu");
  EXPECT_TRUE(MainMenu::instance->isVisible);
  EXPECT_TRUE(Profile::instance->isVisible);
  EXPECT_FALSE(WelcomeBack::instance->isVisible);
  EXPECT_FALSE(LevelSelection::instance->isVisible);
  EXPECT_TRUE(DataManager::instance->data.firstTime);
  EXPECT_EQ(UIManager::instance->currentLayer, UILayer::Main);
  EXPECT_TRUE(eng::analytics::sent("Loader::loadManagers() -- New Game Session w/ Level = 1"));
  auto* music = SoundManager::instance->audioSource.get();
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(music->clip(), SoundManager::instance->_menuLoop);
}

TEST_F(BootTest, TheWholeSequenceTakesNineteenStepsOfATenthOfASecond) {
  testkit::GameRun run(dir.path());
  run.world.loadScene("Loader");
  // Step n comes about n tenths of a second after the load. At 1.85 s eighteen steps have run, so
  // Quit exists and Shop does not; 0.1 s later, at 1.95 s, the nineteenth has run as well.
  // Stopping midway between two steps keeps small timing differences from changing the result.
  run.world.advance(1.85);
  EXPECT_FALSE(Shop::instance);
  EXPECT_TRUE(Quit::instance);
  run.world.advance(0.1);
  EXPECT_TRUE(Shop::instance);
}

TEST_F(BootTest, SecondRunOpensTheWelcomeBackPopupInstead) {
  {
    // The first run ends with this block, so the level set here can reach the second run only
    // through the saved file.
    testkit::GameRun first(dir.path());
    first.boot();
    // Levels are stored from zero and reported from one: the 3 saved here appears as Level = 4 in
    // the session line checked at the end.
    DataManager::instance->data.currentLevel = 3;
    DataManager::instance->Save();
  }
  // Drops the first run's events, so the session line matched below must come from the second run.
  eng::analytics::clear();
  testkit::GameRun second(dir.path());
  second.boot();
  EXPECT_EQ(second.world.activeSceneName(), "Menu");
  EXPECT_TRUE(MainMenu::instance->isVisible);
  EXPECT_TRUE(WelcomeBack::instance->isVisible);
  EXPECT_FALSE(Profile::instance->isVisible);
  EXPECT_FALSE(DataManager::instance->data.firstTime);
  EXPECT_TRUE(eng::analytics::sent("Loader::loadManagers() -- New Game Session w/ Level = 4"));
}

TEST_F(BootTest, ARecordThatCannotBeReadStartsLikeAFirstRun) {
  {
    eng::SaveStore file(dir.path() + "/save.json");
    // The file is valid JSON, but totalLevels holds a word where the record needs a number. The
    // key is therefore present and only reading the record fails, which is a different case from
    // having no save at all.
    file.set("qlx stub", eng::Json{{"totalLevels", "ten"}});
  }
  eng::LogCapture quiet;
  testkit::GameRun run(dir.path());
  run.boot();
  EXPECT_TRUE(Profile::instance->isVisible);
  EXPECT_FALSE(WelcomeBack::instance->isVisible);
  EXPECT_TRUE(DataManager::instance->data.firstTime);
  DataManager::instance->Load();  // the new record reads: a later boot welcomes back
  EXPECT_FALSE(DataManager::instance->recordWasUnreadable());
}

TEST_F(BootTest, ReenteringTheBootSceneCreatesNoDuplicates) {
  testkit::GameRun run(dir.path());
  run.boot();
  // Takes its length from managerCounts, so a class added there is covered here without a change.
  const std::vector<int> once(managerCounts(run.world).size(), 1);
  ASSERT_EQ(managerCounts(run.world), once);
  DataManager* store = DataManager::instance.get();
  MainMenu* menu = MainMenu::instance.get();

  run.world.loadScene("Loader");
  run.boot();
  EXPECT_EQ(managerCounts(run.world), once);
  // The counts alone would also pass if new copies had replaced the old ones; equal pointers show
  // that the first copies are the ones that stayed.
  EXPECT_EQ(DataManager::instance.get(), store);
  EXPECT_EQ(MainMenu::instance.get(), menu);
  EXPECT_EQ(run.world.activeSceneName(), "Menu");
  EXPECT_TRUE(WelcomeBack::instance->isVisible);  // the record existed on this pass
}

TEST_F(BootTest, ManagersSurviveSceneLoads) {
  testkit::GameRun run(dir.path());
  run.boot();
  SoundManager* sound = SoundManager::instance.get();
  run.world.loadScene("Menu");
  run.world.tick(0.016f);
  run.world.tick(0.016f);
  EXPECT_EQ(SoundManager::instance.get(), sound);
  EXPECT_EQ(managerCounts(run.world), std::vector<int>(managerCounts(run.world).size(), 1));
}

TEST_F(BootTest, TheStoreServicesManagerHoldsTheAdvertisingAndPurchaseManagers) {
  testkit::GameRun run(dir.path());
  run.boot();
  ASSERT_TRUE(StubManager::instance);
  EXPECT_EQ(StubManager::instance->ads.get(), AdManager::instance.get());
  EXPECT_EQ(StubManager::instance->iap.get(), IapManager::instance.get());
  // Two null pointers would satisfy the comparisons above, so presence is checked separately.
  EXPECT_NE(StubManager::instance->ads.get(), nullptr);
  EXPECT_NE(StubManager::instance->iap.get(), nullptr);
}

TEST_F(BootTest, TestBedTargetStaysInTheBootScene) {
  {
    // Leaves a saved record behind, so the test-bed boot that follows is not a first run.
    testkit::GameRun first(dir.path());
    first.boot();
  }
  // testMode is static and outlives the run, so it is set before the boot and put back straight
  // after it; left as it is, it would keep later tests in the same process out of the menu.
  StaticData::testMode = TESTMODE::TEST_BED;
  testkit::GameRun run(dir.path());
  run.boot();
  StaticData::testMode = TESTMODE::GAMEPLAY;
  EXPECT_EQ(run.world.activeSceneName(), "Loader");
  // Shop is made by the last boot step, so its presence shows that the sequence finished and the
  // scene stayed on Loader for another reason than lack of time.
  EXPECT_TRUE(Shop::instance);
  EXPECT_FALSE(MainMenu::instance->isVisible);
  EXPECT_FALSE(eng::analytics::sent("Loader::loadManagers() -- New Game Session w/ Level = 1"));
}

// A probe of the pattern itself: the second copy must be gone before its initialisation.
struct Probe : Manager<Probe> {
  // Static, so one count covers both copies and can still be read after the second is destroyed.
  // The test sets it to zero before adding the first.
  static inline int initialised = 0;
  void initialise() override { ++initialised; }
};

TEST_F(BootTest, ASecondCopyDestroysItsWholeObjectBeforeItsInitialisation) {
  testkit::GameRun run(dir.path());
  Probe::initialised = 0;
  auto* first = run.world.createObject("Probe");
  first->addComponent<Probe>();
  auto* second = run.world.createObject("Probe 2");
  // The child shows that the duplicate takes its whole object tree with it, not just its own
  // component.
  auto* child = run.world.createObject("Child", &second->transform());
  // The references are taken before the duplicate is added because they can still be tested once
  // their objects are destroyed, when the raw pointers must no longer be used.
  eng::Ref<eng::GameObject> secondRef(second), childRef(child);
  // No frame runs between this call and the checks, so the duplicate has to be found while the
  // component is being added.
  second->addComponent<Probe>();
  EXPECT_EQ(Probe::initialised, 1);
  EXPECT_FALSE(secondRef);  // reads as absent at once
  EXPECT_FALSE(childRef);
  EXPECT_EQ(Probe::instance->gameObject().name(), "Probe");
  EXPECT_TRUE(first->keptAcrossLoads());
}

TEST_F(BootTest, UILayerChangesAreLoggedByName) {
  testkit::GameRun run(dir.path());
  run.boot();
  UIManager::instance->updateUI(UILayer::Gameplay);
  // The line spells out the layer's name, so renaming the layer or logging its number would fail
  // here.
  EXPECT_TRUE(log.contains("UIManager.updateUI=Gameplay"));
  EXPECT_EQ(UIManager::instance->currentLayer, UILayer::Gameplay);
}

TEST_F(BootTest, SpriteSheetsFindSpritesByExactName) {
  testkit::GameRun run(dir.path());
  run.boot();
  FMSpriteManager* sprites = FMSpriteManager::instance.get();
  ASSERT_GE(sprites->AVATARS.size(), 8u);
  EXPECT_FALSE(sprites->TEST.empty());
  auto three = sprites->getSprite(SheetType::AVATARS, "3");
  ASSERT_TRUE(three);
  EXPECT_EQ(three->name, "3");
  // The name "3" was just found in AVATARS, so the empty result here comes from the sheet value
  // and not from the name.
  EXPECT_FALSE(sprites->getSprite(static_cast<SheetType>(5), "3"));
  // Emptied so that the message matched below can come only from the failed lookup of "99".
  log.clear();
  EXPECT_FALSE(sprites->getSprite(SheetType::AVATARS, "99"));
  EXPECT_TRUE(log.containsPart("sprites named \"99\""));
}

}  // namespace
