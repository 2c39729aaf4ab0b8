/*
 * Simulates advertisements in two ways: one driven by settings and real time, one driven by a
 * test. In the first, show() and skip() only change state and queue events, and update() advances
 * loading and the countdown, then raises what is queued. Without a regular update() no load
 * finishes, no advertisement ends and no queued event arrives.
 */
#include "engine/core/log.h"
#include "engine/platform/ads.h"
#include "engine/platform/platform_settings.h"

namespace eng::platform {

const char* adKindName(AdKind k) { return k == AdKind::Rewarded ? "Rewarded" : "Interstitial"; }

static const char* placementOf(AdKind k) { return k == AdKind::Rewarded ? "rewardedVideo" : "interstitial"; }

// -------------------------------------------------------------------------------------------
// DesktopAds: the stand-in. A load completes at once, never, or after settings().ads.delay
// seconds of real time; a shown advertisement is used up and the next one loads by itself, as
// the mediation packages of phones do.

void DesktopAds::initialize() {
  if (m_initialized) return;
  m_initialized = true;
  log::info("Ads: initialised (sandbox)");
  load(AdKind::Interstitial);
  load(AdKind::Rewarded);
}

bool DesktopAds::isReady(AdKind kind) const {
  if (m_showing) return false;
  const Slot& s = slot(kind);
  switch (settings().ads.mode) {
    case AdReadiness::Mode::Ready:
      // A load still in progress counts as ready in this mode, so show() works straight after
      // load(), before any update().
      return s.loading || s.loaded;
    case AdReadiness::Mode::Never:
      return false;
    case AdReadiness::Mode::Delay:
      return s.loaded;
  }
  return false;
}

void DesktopAds::load(AdKind kind) {
  Slot& s = slot(kind);
  if (s.loading || s.loaded) return;
  s.loading = true;
  s.loadedAfter = settings().ads.mode == AdReadiness::Mode::Delay ? settings().ads.delay : 0.0f;
  log::debug(std::string("Ads: loading ") + adKindName(kind));
}

void DesktopAds::show(AdKind kind) {
  AdEvent e{kind, kNetwork, placementOf(kind), {}};
  if (m_showing) {
    e.reason = "AlreadyShowing";
    m_queue.push_back({2, e});
    return;
  }
  if (!isReady(kind)) {
    e.reason = "NotReady";
    m_queue.push_back({2, e});
    return;
  }
  // Using up the slot here matters because load() returns early while a slot is loading or loaded;
  // finish() could not start the next load otherwise.
  slot(kind) = Slot{};
  m_showing = true;
  m_kind = kind;
  m_elapsed = 0;
  log::info(std::string("Ads: showing ") + adKindName(kind) + " advertisement");
}

float DesktopAds::remaining() const { return m_showing ? std::max(0.0f, settings().adLength - m_elapsed) : 0.0f; }

bool DesktopAds::canSkip() const { return m_showing && m_elapsed >= settings().adSkipAfter; }

bool DesktopAds::skip() {
  if (!canSkip()) return false;
  finish(false);
  return true;
}

void DesktopAds::finish(bool watched) {
  m_showing = false;
  log::info(std::string("Ads: ") + adKindName(m_kind) + (watched ? " watched to its end" : " skipped"));
  m_queue.push_back({watched ? 0 : 1, AdEvent{m_kind, kNetwork, placementOf(m_kind), {}}});
  load(m_kind);
}

void DesktopAds::update(float unscaledDt) {
  for (Slot& s : m_slots) {
    if (!s.loading) continue;
    const auto mode = settings().ads.mode;
    if (mode == AdReadiness::Mode::Never) continue;
    s.loadedAfter -= unscaledDt;
    // With a delay of 2 seconds and frames of 0.5, the fourth update brings loadedAfter to 0 and
    // marks the slot loaded.
    if (mode == AdReadiness::Mode::Ready || s.loadedAfter <= 0) s = Slot{false, 0, true};
  }
  if (m_showing) {
    m_elapsed += unscaledDt;
    // This comes before the queue is drained, so an advertisement that runs out raises its
    // completed event in the same update.
    if (m_elapsed >= settings().adLength) finish(true);
  }
  if (m_queue.empty()) return;
  // Handlers may call show() or skip(), which append to m_queue; looping over a moved-out list
  // keeps the iteration valid and leaves new events for the next update.
  auto due = std::move(m_queue);
  m_queue.clear();
  for (const auto& [kind, e] : due) (kind == 0 ? completed : kind == 1 ? skipped : failed).invoke(e);
}

// -------------------------------------------------------------------------------------------
// ScriptedAds: the test double.

void ScriptedAds::show(AdKind kind) {
  ++shows[static_cast<int>(kind)];
  // Unlike DesktopAds, isReady() here ignores m_showing, so both are tested; the count above
  // includes refused calls.
  if (m_showing || !isReady(kind)) {
    // As on a device, the failure arrives later, never inside the call.
    m_failures.push_back(AdEvent{kind, "Scripted", placementOf(kind), m_showing ? "AlreadyShowing" : "NotReady"});
    return;
  }
  m_showing = true;
  m_kind = kind;
  m_elapsed = 0;
}

void ScriptedAds::update(float unscaledDt) {
  // Rewarded advertisements never time out here; they stay up until the test ends them.
  if (m_showing && m_kind == AdKind::Interstitial && interstitialSeconds > 0) {
    m_elapsed += unscaledDt;
    if (m_elapsed >= interstitialSeconds) complete();
  }
  auto due = std::move(m_failures);
  m_failures.clear();
  for (const auto& e : due) failed.invoke(e);
}

void ScriptedAds::complete() {
  if (!m_showing) return;
  // Cleared before the event is raised, so a handler can show the next advertisement from inside
  // it.
  m_showing = false;
  completed.invoke(AdEvent{m_kind, "Scripted", placementOf(m_kind), {}});
}

void ScriptedAds::skipShown() {
  if (!m_showing) return;
  m_showing = false;
  skipped.invoke(AdEvent{m_kind, "Scripted", placementOf(m_kind), {}});
}

}  // namespace eng::platform
