// Advertising, as a mobile-services package offers it: interstitial and rewarded
// advertisements with readiness, load and show, and completed / skipped / failed events.
//
// Events are raised on the game thread, during a frame (never inside the call that caused
// them), so a handler may freely change the game.
//
// DesktopAds is the playable stand-in: show() covers the screen with an in-game advertisement
// that counts down settings().adLength seconds of real time (the game may have frozen its own
// time) and can be skipped once settings().adSkipAfter seconds have passed; watched to its end
// it completes. Readiness follows settings().ads. ScriptedAds is the test double.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/event.h"

namespace eng::platform {

enum class AdKind { Interstitial, Rewarded };
const char* adKindName(AdKind k);  // "Interstitial", "Rewarded"

struct AdEvent {
  AdKind kind = AdKind::Interstitial;
  std::string network;    // the advertising network that served it
  std::string placement;  // the placement it was shown in
  std::string reason;     // failed only
};

class AdProvider {
 public:
  virtual ~AdProvider() = default;
  virtual void initialize() = 0;
  virtual bool isInitialized() const = 0;
  virtual bool isReady(AdKind kind) const = 0;
  virtual void load(AdKind kind) = 0;
  virtual void show(AdKind kind) = 0;  // not ready: a failed event follows
  virtual bool isShowing() const = 0;
  virtual void update(float /*unscaledDt*/) {}  // pumped once a frame by the platform frame

  Event<const AdEvent&> completed;  // watched to the end
  Event<const AdEvent&> skipped;    // closed before the end
  Event<const AdEvent&> failed;     // could not be shown
};

class DesktopAds : public AdProvider {
 public:
  static constexpr const char* kNetwork = "Sandbox";

  void initialize() override;
  bool isInitialized() const override { return m_initialized; }
  bool isReady(AdKind kind) const override;
  void load(AdKind kind) override;
  void show(AdKind kind) override;
  bool isShowing() const override { return m_showing; }
  void update(float unscaledDt) override;

  // The advertisement on screen (the overlay reads these and calls skip()).
  AdKind showingKind() const { return m_kind; }
  float remaining() const;  // seconds left
  bool canSkip() const;
  bool skip();  // false when nothing is showing or it is too early

 private:
  struct Slot {
    bool loading = false;
    float loadedAfter = 0;
    bool loaded = false;
  };
  void finish(bool watched);
  Slot& slot(AdKind k) { return m_slots[static_cast<int>(k)]; }
  const Slot& slot(AdKind k) const { return m_slots[static_cast<int>(k)]; }

  bool m_initialized = false;
  Slot m_slots[2];
  bool m_showing = false;
  AdKind m_kind = AdKind::Interstitial;
  float m_elapsed = 0;
  std::vector<std::pair<int, AdEvent>> m_queue;  // 0 completed, 1 skipped, 2 failed; raised in update
};

// Test double: readiness set by the test; show() waits for complete(), skip() or fail(). An
// interstitial that the test leaves alone is watched to its end after interstitialSeconds of
// real time, as a player would sit through it, so a game that freezes behind an advertisement
// goes on in tests that are not about advertisements (0: wait for the test).
class ScriptedAds : public AdProvider {
 public:
  void initialize() override { m_initialized = true; }
  bool isInitialized() const override { return m_initialized; }
  bool isReady(AdKind kind) const override { return ready[static_cast<int>(kind)]; }
  void load(AdKind kind) override { ++loads[static_cast<int>(kind)]; }
  void show(AdKind kind) override;
  bool isShowing() const override { return m_showing; }
  void update(float unscaledDt) override;  // raises the failures of show()

  void complete();   // the advertisement on screen was watched to its end (raised at once)
  void skipShown();  // it was closed early (raised at once)
  bool ready[2] = {true, true};
  int loads[2] = {0, 0};
  int shows[2] = {0, 0};
  float interstitialSeconds = 5.0f;

 private:
  bool m_initialized = false;
  bool m_showing = false;
  AdKind m_kind = AdKind::Interstitial;
  float m_elapsed = 0;
  std::vector<AdEvent> m_failures;
};

}  // namespace eng::platform
