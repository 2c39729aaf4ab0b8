// The developer scene: reached by the start-up target, also on a first run (whose new record
// restores the target), each of its buttons doing its one thing, and reset coming back to it
// with a fresh record and one of each manager.
#include <gtest/gtest.h>

#include "engine/core/analytics.h"
#include "engine/core/log.h"
#include "engine/core/save_store.h"
#include "engine/platform/services.h"
#include "engine/ui/ui_system.h"
#include "src/app/fm_sprite_manager.h"
#include "src/app/ui_manager.h"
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
#include "src/services/stub_test.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"

namespace {

// The cast to int lets the counts go straight into the vector<int> that the tests compare.
template <class T>
int live(const eng::World& w) {
  return static_cast<int>(w.findObjectsOfType<T>(true).size());
}

// One count per manager type. Tests compare the whole vector with ones of the same length, so a
// missing manager (0) and a duplicate (2) both fail, and a type added here is checked without
// touching the tests.
std::vector<int> managerCounts(const eng::World& w) {
  return {live<DataManager>(w),
          live<StubManager>(w),
          live<FMSpriteManager>(w),
          live<SoundManager>(w),
          live<UIManager>(w),
          live<GameManager>(w),
          live<Profile>(w),
          live<MainMenu>(w),
          live<TutorialManager>(w),
          live<WelcomeBack>(w),
          live<VehicleSelection>(w),
          live<LevelSelection>(w),
          live<CustomMessage>(w),
          live<Settings>(w),
          live<Rate>(w),
          live<AdOverlay>(w),
          live<Pause>(w),
          live<Quit>(w),
          live<Shop>(w),
          live<AdManager>(w),
          live<IapManager>(w)};
}

// Each test gets its own folder and its own booted game. The start target is the exception: it is
// static, so it has to be set before the boot and put back afterwards.
class StubTestScene : public ::testing::Test {
 protected:
  void SetUp() override {
    StaticData::setStartTarget(TESTMODE::STUB_TEST);
    run.boot();  // a first run: the record is created on the way
  }
  // Without this the stub target would carry over into later tests of the same program.
  void TearDown() override { StaticData::setStartTarget(kBuildTestMode); }
  // Null when there is no StubTest and also when there are several, so ASSERT_TRUE(scene()) checks
  // that exactly one exists.
  StubTest* scene() {
    auto found = run.world.findObjectsOfType<StubTest>();
    return found.size() == 1 ? found[0] : nullptr;
  }
  Data& data() { return DataManager::instance->data; }
  // Takes a pointer to member rather than a button, so the scene is looked up at each press and
  // the same call works after a reset has replaced it. A failed ASSERT here returns from press
  // only; the calling test is marked failed but goes on.
  void press(eng::Ref<eng::ui::Button> StubTest::*button) {
    StubTest* s = scene();
    ASSERT_TRUE(s);
    std::string error;
    ASSERT_TRUE(eng::ui::clickWidget(run.world, &(s->*button)->gameObject(), error)) << error;
  }

  // Declared before the run, which needs its path; destruction goes in reverse, so the game is
  // gone before its folder is removed.
  testkit::TempDir dir;
  testkit::GameRun run{dir.path()};
  eng::LogCapture log;
};

TEST_F(StubTestScene, TheTargetSurvivesTheFirstRunsNewRecordAndOpensTheScene) {
  EXPECT_EQ(StaticData::testMode, TESTMODE::STUB_TEST);
  EXPECT_EQ(run.world.activeSceneName(), "Stub Test");
  ASSERT_TRUE(scene());
  // Both menus exist, as the counts below require, but must stay hidden when the boot leads to
  // this scene.
  EXPECT_FALSE(MainMenu::instance->isVisible);
  EXPECT_FALSE(Profile::instance->isVisible);
  EXPECT_EQ(managerCounts(run.world), std::vector<int>(managerCounts(run.world).size(), 1));
}

TEST_F(StubTestScene, TheCoinButtonAddsOneMillionSavesItAndTheLabelShowsIt) {
  // Totals are held in millions: a new record's 0.16 reads as $160K, and one press makes it 1.16,
  // or $1.16M.
  EXPECT_EQ(scene()->coins->text, "$160K");
  press(&StubTest::coinIncrementer);
  run.world.tick(1.0f / 60);
  // The expected value starts from the float 0.16f, about 0.1599999964 once widened. The double
  // literal 0.16 differs by far more than EXPECT_DOUBLE_EQ allows.
  EXPECT_DOUBLE_EQ(data().totalCoins, static_cast<double>(0.16f) + 1.0);
  // A second store opened on the file sees what reached the disk, not the record in memory.
  eng::SaveStore file(run.saveFile());
  EXPECT_DOUBLE_EQ((*file.get(DataManager::key))["totalCoins"].get<double>(), data().totalCoins);
  EXPECT_EQ(scene()->coins->text, "$1.16M");
}

TEST_F(StubTestScene, TheAdvertisementButtonsReachTheAdvertisingManager) {
  auto* ads = eng::platform::testAds();
  press(&StubTest::interstitialAds);
  run.advance(2.5);  // the interstitial follows its overlay
  // Index 0 counts interstitials shown and index 1 rewarded ads.
  EXPECT_EQ(ads->shows[0], 1);
  run.advance(10.0);
  press(&StubTest::rewardedAds);
  run.advance(0.5);
  EXPECT_EQ(ads->shows[1], 1);
  press(&StubTest::showBanner);  // the game has no banners: nothing happens, nothing breaks
  press(&StubTest::hideBanner);
}

TEST_F(StubTestScene, TheRatingAndShareButtonsReachTheStoreServices) {
  press(&StubTest::autoRate);
  EXPECT_TRUE(Rate::instance->isVisible);
  // Closed here so that the last check can tell a popup opened again from one left open.
  Rate::instance->close(false);
  press(&StubTest::manualRate);
  // This flag is what the final press relies on: the same button that opened the popup above must
  // now leave it shut.
  EXPECT_TRUE(data().isRated);
  EXPECT_TRUE(eng::analytics::sent("StubManager::manualRate() - Opted to rate at Level=1"));
  press(&StubTest::share);
  auto* sharing = eng::platform::testSharing();
  ASSERT_EQ(sharing->shared.size(), 1u);
  EXPECT_EQ(sharing->shared[0].text, StubManager::instance->androidAppUrl);
  // Once rated, the popup is not offered again.
  press(&StubTest::autoRate);
  EXPECT_FALSE(Rate::instance->isVisible);
}

TEST_F(StubTestScene, RemoveAdsAsksTheStoreForAdRemovalAndItIsGrantedWhenBought) {
  auto* store = eng::platform::testStore();
  press(&StubTest::removeAds);
  // Comparing the whole list also fails on a second request from the one press.
  ASSERT_EQ(store->requests, std::vector<std::string>{"Remove Ads"});
  // The test store holds the request until told to complete it, so the purchase is granted in this
  // step and not by the press.
  store->completeNext();
  run.world.tick(1.0f / 60);
  EXPECT_TRUE(data().iapData.adsBought);
}

TEST_F(StubTestScene, ResetGivesAFreshRecordAndTheSceneAgainWithOneOfEachManager) {
  // Coins and the rating are moved off their starting values and saved, so a reset that kept the
  // old record would show in the checks below.
  press(&StubTest::coinIncrementer);
  data().isRated = true;
  DataManager::instance->Save();
  // Raw addresses, kept only for comparison: the reset must keep these same two managers, not put
  // new ones in their place.
  DataManager* store = DataManager::instance.get();
  StubManager* stub = StubManager::instance.get();

  press(&StubTest::reset);
  run.advance(2.5);  // the boot scene again, then the target
  EXPECT_EQ(run.world.activeSceneName(), "Stub Test");
  ASSERT_TRUE(scene());
  EXPECT_EQ(managerCounts(run.world), std::vector<int>(managerCounts(run.world).size(), 1));
  EXPECT_EQ(DataManager::instance.get(), store);
  EXPECT_EQ(StubManager::instance.get(), stub);
  EXPECT_DOUBLE_EQ(data().totalCoins, static_cast<double>(0.16f));
  EXPECT_FALSE(data().isRated);
  EXPECT_EQ(StaticData::testMode, TESTMODE::STUB_TEST);
  // The new scene's buttons work as the first ones did.
  press(&StubTest::coinIncrementer);
  EXPECT_DOUBLE_EQ(data().totalCoins, static_cast<double>(0.16f) + 1.0);
}

TEST_F(StubTestScene, AButtonWhoseManagerIsMissingLogsAndDoesNothing) {
  run.world.destroy(&StubManager::instance->gameObject());
  // The frame lets the destruction finish; the ASSERT then makes sure the presses really run
  // without the manager.
  run.world.tick(1.0f / 60);
  ASSERT_FALSE(StubManager::instance);
  // press itself asserts that the click went through, so the button still works and the log line
  // comes from its handler.
  press(&StubTest::share);
  press(&StubTest::interstitialAds);
  EXPECT_TRUE(log.contains("StubTest::share -- no StubManager"));
  EXPECT_TRUE(log.contains("StubTest::interstitialAds -- no StubManager"));
  EXPECT_TRUE(eng::platform::testSharing()->shared.empty());
}

}  // namespace
