// Whether and how an interstitial is asked for, and where a rewarded advertisement's result goes.
#include "src/services/ad_manager.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/core/analytics.h"
#include "engine/core/log.h"
#include "src/data/data_manager.h"
#include "src/level/game_manager.h"
#include "src/menus/vehicle_selection.h"
#include "src/menus/welcome_back.h"
#include "src/services/ad_overlay.h"
#include "src/services/stub_manager.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"

namespace {

class AdManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run.boot();
    ads = StubManager::instance->ads.get();
    scripted = eng::platform::testAds();
    ASSERT_TRUE(ads && scripted);
    WelcomeBack::instance->close(false);
  }
  Data& data() { return DataManager::instance->data; }
  bool overlayShown() { return AdOverlay::instance->gameObject().activeSelf(); }

  testkit::TempDir dir;
  testkit::GameRun run{dir.path()};
  AdManager* ads = nullptr;
  eng::platform::ScriptedAds* scripted = nullptr;
  eng::LogCapture log;
};

TEST_F(AdManagerTest, NoInterstitialOnceAdRemovalIsOwned) {
  data().iapData.adsBought = true;
  ads->showInterstitial();
  run.world.advance(3.0);
  EXPECT_TRUE(log.contains("Ads are bought, cant show"));
  EXPECT_EQ(scripted->shows[0], 0);
  EXPECT_FALSE(overlayShown());
}

TEST_F(AdManagerTest, AReadyInterstitialShowsBehindTheOverlayWithTheSoundMuted) {
  ads->showInterstitial();
  EXPECT_TRUE(overlayShown());
  EXPECT_EQ(eng::AudioListener::volume(), 0.0f);
  run.world.advance(1.9);
  EXPECT_EQ(scripted->shows[0], 0);  // two seconds of cover first
  run.world.advance(0.2);
  EXPECT_EQ(scripted->shows[0], 1);
  EXPECT_TRUE(log.contains("ShowInterstitialAd()"));
  run.world.advance(1.0);
  EXPECT_FALSE(overlayShown());  // about a second after it starts, ended or not
  EXPECT_EQ(eng::AudioListener::volume(), 1.0f);

  scripted->complete();
  EXPECT_TRUE(log.contains("Interstitial ad has been shown+closed."));
  EXPECT_TRUE(eng::analytics::sent("[AD] AdManager::showInterstitial(), Ad Completed"));
}

TEST_F(AdManagerTest, WithSoundOffTheVolumeIsLeftAlone) {
  data().uiData.soundFlag = false;
  eng::AudioListener::setVolume(0.4f);
  ads->showInterstitial();
  EXPECT_EQ(eng::AudioListener::volume(), 0.4f);
  eng::AudioListener::setVolume(1.0f);
}

TEST_F(AdManagerTest, NoInterstitialReadyAsksForOneToLoad) {
  scripted->ready[0] = false;
  ads->showInterstitial();
  EXPECT_TRUE(eng::analytics::sent("[AD] AdManager::showInterstitial(), IsInterstitialAdReady = false"));
  EXPECT_EQ(scripted->loads[0], 1);
  EXPECT_TRUE(log.contains("Ads not available"));
  EXPECT_FALSE(overlayShown());
}

TEST_F(AdManagerTest, ARewardedAdvertisementPaysWhicheverScreenAskedForIt) {
  VehicleSelection::instance->show();
  const double before = data().totalCoins;
  VehicleSelection::instance->showRewardedVideo();
  EXPECT_TRUE(eng::analytics::sent("[R-AD] VehicleSelection Rewarded Ad Request"));
  EXPECT_EQ(scripted->shows[1], 1);
  scripted->complete();
  EXPECT_EQ(data().totalCoins, before + Data::rewardedCoins);
  EXPECT_TRUE(eng::analytics::sent("[AD] AdManager::showRewardedVideo(), Ad Completed - Vehicle Selection"));
  EXPECT_FALSE(eng::analytics::sent("[AD] AdManager::showRewardedVideo(), Ad Completed - Revive"));
}

TEST_F(AdManagerTest, ASkippedRewardedAdvertisementPaysNothing) {
  WelcomeBack::instance->show();
  const double before = data().totalCoins;
  WelcomeBack::instance->x2();
  scripted->skipShown();
  EXPECT_EQ(data().totalCoins, before);
  EXPECT_TRUE(WelcomeBack::instance->isVisible);  // the single bonus can still be taken
  EXPECT_TRUE(eng::analytics::sent("[AD] AdManager::OnRewardedAdSkipped() - Welcome Back"));
  ASSERT_NE(eng::platform::services().alerts().current(), nullptr);
  EXPECT_EQ(eng::platform::services().alerts().current()->message, "Skipping Rewarded Ad won't give any reward");
}

}  // namespace
