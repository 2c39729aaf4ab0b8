// Whether and how an interstitial is asked for, and where a rewarded advertisement's result goes.
#include "src/services/ad_manager.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/core/analytics.h"
#include "engine/core/log.h"
#include "src/data/data_manager.h"
#include "src/level/game_controller.h"
#include "src/level/game_manager.h"
#include "src/level/game_view.h"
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
    scripted->interstitialSeconds = 0;  // each case ends its advertisements itself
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
  // The advertisement itself still runs: the game stays frozen and silent until it ends.
  EXPECT_EQ(eng::AudioListener::volume(), 0.0f);
  EXPECT_EQ(run.world.time().timeScale, 0.0f);

  scripted->complete();
  EXPECT_TRUE(log.contains("Interstitial ad has been shown+closed."));
  EXPECT_TRUE(eng::analytics::sent("[AD] AdManager::showInterstitial(), Ad Completed"));
  EXPECT_EQ(eng::AudioListener::volume(), 1.0f);
  EXPECT_EQ(run.world.time().timeScale, 1.0f);
}

TEST_F(AdManagerTest, WithSoundOffTheVolumeIsLeftAlone) {
  data().uiData.soundFlag = false;
  eng::AudioListener::setVolume(0.4f);
  ads->showInterstitial();
  EXPECT_EQ(eng::AudioListener::volume(), 0.4f);
  run.world.advance(2.1);
  scripted->complete();
  EXPECT_EQ(eng::AudioListener::volume(), 0.4f);
  EXPECT_EQ(run.world.time().timeScale, 1.0f);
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

// Every way an advertisement on screen ends gives the game its time and sound back.
struct EndingCase {
  const char* name;
  eng::platform::AdKind kind;
  void (*end)(eng::platform::ScriptedAds&);
};

class AdEnding : public AdManagerTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(AdEnding, FreezesTimeAndSoundWhileOnScreenAndGivesThemBack) {
  const EndingCase c = GetParam();
  VehicleSelection::instance->show();
  if (c.kind == eng::platform::AdKind::Interstitial) {
    ads->showInterstitial();
    run.world.advance(2.1);  // the cover's own wait runs in real time
  } else {
    ads->showRewardedVideo();
  }
  ASSERT_TRUE(scripted->isShowing() || c.kind == eng::platform::AdKind::Interstitial);
  EXPECT_EQ(run.world.time().timeScale, 0.0f);
  EXPECT_EQ(eng::AudioListener::volume(), 0.0f);
  const double frozenAt = run.world.time().time;
  run.world.advance(5.0);
  EXPECT_EQ(run.world.time().time, frozenAt);
  c.end(*scripted);
  run.world.advance(0.1);
  EXPECT_EQ(run.world.time().timeScale, 1.0f);
  EXPECT_EQ(eng::AudioListener::volume(), 1.0f);
  EXPECT_FALSE(overlayShown());
  EXPECT_FALSE(ads->holdsGame());
}

INSTANTIATE_TEST_SUITE_P(Ends, AdEnding,
                         ::testing::Values(EndingCase{"InterstitialWatched", eng::platform::AdKind::Interstitial,
                                                      [](eng::platform::ScriptedAds& a) { a.complete(); }},
                                           EndingCase{"InterstitialSkipped", eng::platform::AdKind::Interstitial,
                                                      [](eng::platform::ScriptedAds& a) { a.skipShown(); }},
                                           EndingCase{"RewardedWatched", eng::platform::AdKind::Rewarded,
                                                      [](eng::platform::ScriptedAds& a) { a.complete(); }},
                                           EndingCase{"RewardedSkipped", eng::platform::AdKind::Rewarded,
                                                      [](eng::platform::ScriptedAds& a) { a.skipShown(); }}),
                         [](const ::testing::TestParamInfo<EndingCase>& i) { return std::string(i.param.name); });

TEST_F(AdManagerTest, AnInterstitialThatCannotBeShownGivesTheGameBackAtOnce) {
  ads->showInterstitial();
  scripted->ready[0] = false;  // gone by the time it is shown: a failure follows
  run.world.advance(2.1);
  run.world.advance(0.1);
  EXPECT_EQ(scripted->shows[0], 1);
  EXPECT_EQ(run.world.time().timeScale, 1.0f);
  EXPECT_EQ(eng::AudioListener::volume(), 1.0f);
  EXPECT_FALSE(overlayShown());
}

TEST_F(AdManagerTest, ARewardEarnedInTheBackgroundIsPaidOnceOnReturn) {
  VehicleSelection::instance->show();
  const double before = data().totalCoins;
  VehicleSelection::instance->showRewardedVideo();
  run.world.applicationPause(true);  // the advertisement took the screen; the game is away
  scripted->complete();
  EXPECT_EQ(data().totalCoins, before);  // nothing handed to screens that are not running
  run.world.applicationPause(false);
  EXPECT_EQ(data().totalCoins, before + Data::rewardedCoins);
  EXPECT_EQ(eng::analytics::count("[AD] AdManager::showRewardedVideo(), Ad Completed - Vehicle Selection"), 1);
  run.world.applicationPause(true);
  run.world.applicationPause(false);
  scripted->complete();  // nothing on screen: no second result
  EXPECT_EQ(data().totalCoins, before + Data::rewardedCoins);
  EXPECT_EQ(run.world.time().timeScale, 1.0f);
}

TEST_F(AdManagerTest, ARestartsInterstitialShowsBeforeTheNewAttemptsCountdownStarts) {
  run.world.registerScene("Open Sky", [](eng::World&) {});
  Data& d = data();
  d.tempLevel = d.levels[2];  // level 3: a restart asks for an interstitial
  d.tempLevel.name = "Open Sky";
  run.world.loadScene("Open Sky");
  run.world.tick(1.0f / 60.0f);
  GameController* gc = GameManager::instance->controller.get();
  gc->start();
  run.world.advance(3.0);
  ASSERT_TRUE(gc->isInvoking());  // the countdown runs

  gc->restartLevel();
  EXPECT_TRUE(overlayShown());
  EXPECT_FALSE(gc->isInvoking());  // the old countdown is gone, the new one not begun
  run.world.advance(10.0);         // the cover, then the advertisement, left running
  EXPECT_EQ(scripted->shows[0], 1);
  EXPECT_FALSE(gc->isInvoking());  // the new attempt waits, frozen under it
  EXPECT_TRUE(GameView::instance->fadingPanel->activeSelf());

  scripted->complete();
  run.world.advance(3.0);  // loading cover and fade of the new attempt
  EXPECT_TRUE(gc->isInvoking());
  EXPECT_GE(gc->time, d.tempLevel.time);  // the full time: none of it went under the advertisement
}
}  // namespace
