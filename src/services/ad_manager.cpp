#include "src/services/ad_manager.h"

#include <utility>

#include "engine/audio/audio_listener.h"
#include "engine/core/analytics.h"
#include "engine/core/log.h"
#include "engine/platform/services.h"
#include "src/data/data_manager.h"
#include "src/level/game_manager.h"
#include "src/menus/vehicle_selection.h"
#include "src/menus/welcome_back.h"
#include "src/services/ad_overlay.h"
#include "src/services/stub_manager.h"

namespace {

using eng::platform::AdKind;

eng::platform::AdProvider& provider() { return eng::platform::services().ads(); }

template <class T>
T* activeScreen() {
  T* s = T::instance.get();
  return s && s->gameObject().activeInHierarchy() ? s : nullptr;
}

void popup(const std::string& message) {
  if (auto* stub = StubManager::instance.get()) stub->popup(message);
}

bool soundOn() {
  auto* store = DataManager::instance.get();
  return store ? store->data.uiData.soundFlag : UIData().soundFlag;
}

}  // namespace

void AdManager::initialise() {
  if (!provider().isInitialized()) provider().initialize();
}

void AdManager::onEnable() {
  m_subscribed = &provider();
  m_skippedId = m_subscribed->skipped.addListener([this](const eng::platform::AdEvent& e) { onFinished(e, 1); });
  m_completedId = m_subscribed->completed.addListener([this](const eng::platform::AdEvent& e) { onFinished(e, 0); });
  m_failedId = m_subscribed->failed.addListener([this](const eng::platform::AdEvent& e) { onFinished(e, 2); });
}

void AdManager::onDisable() {
  // Tests swap the service set; only the provider we listen to is told to let go.
  if (m_subscribed && m_subscribed == &provider()) {
    m_subscribed->skipped.removeListener(m_skippedId);
    m_subscribed->completed.removeListener(m_completedId);
    m_subscribed->failed.removeListener(m_failedId);
  }
  m_subscribed = nullptr;
}

void AdManager::onApplicationPause(bool paused) {
  m_background = paused;
  if (paused || !m_kept) return;
  // The reward was earned while the game was away; it is paid now that the screens run again.
  const int outcome = *std::exchange(m_kept, std::nullopt);
  eng::log::debug("AdManager -- a rewarded result kept in the background is handed over");
  dispatchRewarded(outcome);
}

// ---------------------------------------------------------------------------------------------
// Interstitials

void AdManager::showInterstitial() {
  auto* store = DataManager::instance.get();
  if (store && store->data.iapData.adsBought) {
    eng::log::debug("Ads are bought, cant show");
    return;
  }
  if (m_overlayUp || m_showing) {
    eng::log::debug("AdManager -- an advertisement is on screen already");
    return;
  }
  if (provider().isReady(AdKind::Interstitial)) {
    if (auto* overlay = AdOverlay::instance.get()) overlay->show();
    m_overlayUp = true;
    updateHold();
    startRoutine(interstitialRoutine());
    return;
  }
  if (!provider().isReady(AdKind::Interstitial))
    eng::analytics::customEvent("[AD] AdManager::showInterstitial(), IsInterstitialAdReady = false");
  provider().load(AdKind::Interstitial);
  eng::log::debug("Ads not available");
}

eng::Routine AdManager::interstitialRoutine() {
  // Real time: the game's own time stands still while the cover is up.
  co_await eng::secondsRealtime(2.0f);
  _showAd();
}

void AdManager::_showAd() {
  m_showing = AdKind::Interstitial;
  updateHold();
  provider().show(AdKind::Interstitial);
  eng::log::debug("ShowInterstitialAd()");
  // The cover goes about a second after the advertisement starts, ended or not; the game stays
  // frozen and muted until the advertisement itself has ended.
  startRoutine(overlayRoutine());
}

eng::Routine AdManager::overlayRoutine() {
  co_await eng::secondsRealtime(1.0f);
  hideOverlay();
}

void AdManager::hideOverlay() {
  if (auto* overlay = AdOverlay::instance.get()) overlay->close();
  m_overlayUp = false;
  updateHold();
}

void AdManager::OnInterstitialAdCompleted(const std::string& /*network*/, const std::string& /*placement*/) {
  eng::log::debug("Interstitial ad has been shown+closed.");
  eng::analytics::customEvent("[AD] AdManager::showInterstitial(), Ad Completed");
  hideOverlay();
}

// ---------------------------------------------------------------------------------------------
// Rewarded advertisements

bool AdManager::isRewardedAdAvailable() {
  const bool ready = provider().isReady(AdKind::Rewarded);
  if (!ready) provider().load(AdKind::Rewarded);
  return ready;
}

void AdManager::showRewardedVideo() {
  if (m_showing) {
    eng::log::debug("AdManager -- an advertisement is on screen already");
    return;
  }
  if (provider().isReady(AdKind::Rewarded)) {
    m_showing = AdKind::Rewarded;
    updateHold();
    provider().show(AdKind::Rewarded);
    eng::log::debug("showRewardedVideo()");
    return;  // the completed or skipped event follows
  }
  if (!provider().isReady(AdKind::Rewarded))
    eng::analytics::customEvent("[R-AD] AdManager::showRewardedVideo(), IsRewardedAdReady = false");
  provider().load(AdKind::Rewarded);
  rewardedUnavailable();
}

void AdManager::rewardedUnavailable() {
  popup("Rewarded Ad Not Available, Try Later.");
  if (auto* w = activeScreen<WelcomeBack>()) w->x1();
}

void AdManager::OnRewardedAdCompleted(const std::string& /*network*/, const std::string& /*placement*/) {
  eng::log::debug("OnRewardedAdCompleted()");
  if (auto* w = activeScreen<WelcomeBack>()) {
    w->rewardedVideoCompleted();
    eng::analytics::customEvent("[AD] AdManager::showRewardedVideo(), Ad Completed - Welcome Back");
  } else if (auto* v = activeScreen<VehicleSelection>()) {
    v->rewardedVideoCompleted();
    eng::analytics::customEvent("[AD] AdManager::showRewardedVideo(), Ad Completed - Vehicle Selection");
  }
  // A revival is told apart by the game manager's object, active only while a level is on screen.
  if (auto* g = activeScreen<GameManager>()) {
    g->postAdReviveCallback();
    eng::analytics::customEvent("[AD] AdManager::showRewardedVideo(), Ad Completed - Revive");
  }
}

void AdManager::OnRewardedAdSkipped(const std::string& /*network*/, const std::string& /*placement*/) {
  popup("Skipping Rewarded Ad won't give any reward");
  if (activeScreen<WelcomeBack>())
    eng::analytics::customEvent("[AD] AdManager::OnRewardedAdSkipped() - Welcome Back");
  else if (activeScreen<VehicleSelection>())
    eng::analytics::customEvent("[AD] AdManager::OnRewardedAdSkipped() - Vehicle Selection");
  if (auto* g = activeScreen<GameManager>()) {
    g->postAdReviveFailed();
    eng::analytics::customEvent("[AD] AdManager::OnRewardedAdSkipped() - Revive");
  }
}

// ---------------------------------------------------------------------------------------------
// Results

void AdManager::onFinished(const eng::platform::AdEvent& e, int outcome) {
  if (e.kind == AdKind::Interstitial) {
    if (m_showing == AdKind::Interstitial) m_showing.reset();
    if (outcome == 2) {
      eng::log::debug("AdManager -- the interstitial could not be shown: " + e.reason);
      hideOverlay();
    } else {
      OnInterstitialAdCompleted(e.network, e.placement);
    }
    return;
  }
  // One result per rewarded advertisement shown: a stray or repeated event pays nothing.
  if (m_showing != AdKind::Rewarded) {
    eng::log::debug("AdManager -- a rewarded result with no advertisement shown is ignored");
    return;
  }
  m_showing.reset();
  updateHold();
  if (m_background) {
    m_kept = outcome;
    return;
  }
  dispatchRewarded(outcome);
}

void AdManager::dispatchRewarded(int outcome) {
  if (outcome == 0) {
    OnRewardedAdCompleted({}, {});
  } else if (outcome == 1) {
    OnRewardedAdSkipped({}, {});
  } else {
    // It could not be shown after all: as if none had been ready, and a revival waiting for it
    // ends as refused instead of waiting for ever.
    rewardedUnavailable();
    if (auto* g = activeScreen<GameManager>()) g->postAdReviveFailed();
  }
}

void AdManager::updateHold() {
  const bool want = m_overlayUp || m_showing.has_value();
  if (want == m_held) return;
  m_held = want;
  eng::Time& t = world().time();
  if (want) {
    m_scaleBefore = t.timeScale;
    t.timeScale = 0;
    // The volume is touched only while sound is on, so a player's silence stays silence.
    m_muted = soundOn();
    if (m_muted) eng::AudioListener::setVolume(0);
    return;
  }
  // Given back only if nothing else has changed it meanwhile (a pause dialog keeps its freeze).
  if (t.timeScale == 0) t.timeScale = m_scaleBefore;
  if (m_muted) eng::AudioListener::setVolume(1);
  m_muted = false;
}
