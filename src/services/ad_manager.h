// The advertising manager: decides whether an interstitial may be shown, covers the screen and
// mutes the game around it, and hands the result of a rewarded advertisement to whichever
// screen asked for it (told apart by which of them is active when the result arrives).
// Reached as StubManager::instance->ads.
#pragma once

#include "engine/platform/ads.h"
#include "src/app/manager.h"

class AdManager : public Manager<AdManager> {
 public:
  void onEnable() override;  // listens to the platform's advertisement events
  void onDisable() override;

  void showInterstitial();  // refused once ad removal is owned
  void _showAd();           // 2 s after the request: the advertisement itself
  void hideOverlay();       // 1 s after it starts, and when it completes
  void OnInterstitialAdCompleted(const std::string& network, const std::string& placement);

  bool isRewardedAdAvailable();  // asks for one to load when none is ready
  void showRewardedVideo();      // none ready: an alert, and the welcome-back single bonus
  void OnRewardedAdCompleted(const std::string& network, const std::string& placement);
  void OnRewardedAdSkipped(const std::string& network, const std::string& placement);
  void showBanner() {}  // the game shows no banners
  void hideBanner() {}

 protected:
  void initialise() override;

 private:
  eng::platform::AdProvider* m_subscribed = nullptr;
  int m_completedId = 0, m_skippedId = 0;
};
