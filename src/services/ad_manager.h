// The advertising manager: decides whether an interstitial may be shown, covers the screen with
// a short overlay before it, and hands the result of a rewarded advertisement to whichever screen
// asked for it (told apart by which of them is active when the result arrives).
// Reached as StubManager::instance->ads.
//
// No advertisement ever runs over live play: from the overlay going up (or a rewarded
// advertisement being shown) until the advertisement ends, is skipped or fails, the game's time
// is frozen, as the pause dialog freezes it, and its sound is muted; both come back then. The
// cover's own waits run in real time for that reason. A rewarded result that arrives while the
// game is in the background is kept and handed over, once, when the game comes back.
#pragma once

#include <optional>

#include "engine/platform/ads.h"
#include "src/app/manager.h"

class AdManager : public Manager<AdManager> {
 public:
  void onEnable() override;  // listens to the platform's advertisement events
  void onDisable() override;
  void onApplicationPause(bool paused) override;  // a result kept in the background is paid on return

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

  bool holdsGame() const { return m_held; }  // time frozen and sound muted for an advertisement

 protected:
  void initialise() override;

 private:
  eng::Routine interstitialRoutine();
  eng::Routine overlayRoutine();
  void onFinished(const eng::platform::AdEvent& e, int outcome);  // 0 completed, 1 skipped, 2 failed
  void dispatchRewarded(int outcome);
  void rewardedUnavailable();  // the alert, and the welcome-back single bonus
  void updateHold();           // freezes or gives back time and sound as the screen requires

  eng::platform::AdProvider* m_subscribed = nullptr;
  int m_completedId = 0, m_skippedId = 0, m_failedId = 0;

  bool m_overlayUp = false;                        // the cover before an interstitial
  std::optional<eng::platform::AdKind> m_showing;  // asked to show, no result yet
  bool m_held = false, m_muted = false;
  float m_scaleBefore = 1.0f;  // the time scale the hold replaced
  bool m_background = false;
  std::optional<int> m_kept;  // a rewarded outcome that arrived in the background
};
