#include "src/services/ad_manager.h"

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
  m_skippedId = m_subscribed->skipped.addListener([this](const eng::platform::AdEvent& e) {
    if (e.kind == AdKind::Rewarded) OnRewardedAdSkipped(e.network, e.placement);
  });
  m_completedId = m_subscribed->completed.addListener([this](const eng::platform::AdEvent& e) {
    if (e.kind == AdKind::Rewarded)
      OnRewardedAdCompleted(e.network, e.placement);
    else
      OnInterstitialAdCompleted(e.network, e.placement);
  });
}

void AdManager::onDisable() {
  // Tests swap the service set; only the provider we listen to is told to let go.
  if (m_subscribed && m_subscribed == &provider()) {
    m_subscribed->skipped.removeListener(m_skippedId);
    m_subscribed->completed.removeListener(m_completedId);
  }
  m_subscribed = nullptr;
}

void AdManager::showInterstitial() {
  auto* store = DataManager::instance.get();
  if (store && store->data.iapData.adsBought) {
    eng::log::debug("Ads are bought, cant show");
    return;
  }
  if (provider().isReady(AdKind::Interstitial)) {
    if (auto* overlay = AdOverlay::instance.get()) overlay->show();
    if (soundOn()) eng::AudioListener::setVolume(0);
    invoke([this] { _showAd(); }, 2.0f);
    return;
  }
  if (!provider().isReady(AdKind::Interstitial))
    eng::analytics::customEvent("[AD] AdManager::showInterstitial(), IsInterstitialAdReady = false");
  provider().load(AdKind::Interstitial);
  eng::log::debug("Ads not available");
}

void AdManager::_showAd() {
  provider().show(AdKind::Interstitial);
  eng::log::debug("ShowInterstitialAd()");
  // The cover goes about a second after the advertisement starts, ended or not.
  invoke([this] { hideOverlay(); }, 1.0f);
}

void AdManager::hideOverlay() {
  if (auto* overlay = AdOverlay::instance.get()) overlay->close();
  if (soundOn()) eng::AudioListener::setVolume(1);
}

void AdManager::OnInterstitialAdCompleted(const std::string& /*network*/, const std::string& /*placement*/) {
  eng::log::debug("Interstitial ad has been shown+closed.");
  eng::analytics::customEvent("[AD] AdManager::showInterstitial(), Ad Completed");
  hideOverlay();
  if (soundOn()) eng::AudioListener::setVolume(1);
}

bool AdManager::isRewardedAdAvailable() {
  const bool ready = provider().isReady(AdKind::Rewarded);
  if (!ready) provider().load(AdKind::Rewarded);
  return ready;
}

void AdManager::showRewardedVideo() {
  if (provider().isReady(AdKind::Rewarded)) {
    provider().show(AdKind::Rewarded);
    eng::log::debug("showRewardedVideo()");
    return;  // the completed or skipped event follows
  }
  if (!provider().isReady(AdKind::Rewarded))
    eng::analytics::customEvent("[R-AD] AdManager::showRewardedVideo(), IsRewardedAdReady = false");
  provider().load(AdKind::Rewarded);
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
