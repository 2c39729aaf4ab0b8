/*
 * Holds the current set of platform services in a function-local static and builds the desktop and
 * test sets that can fill it. services() creates a test set on demand and sees that the current
 * world has a PlatformFrame, which then pumps the set each frame through Services::update().
 * installServices() swaps sets and hands the old one to its caller.
 */
#include "engine/platform/services.h"

#include "engine/core/paths.h"
#include "engine/platform/held_requests.h"
#include "engine/platform/overlays.h"

namespace eng::platform {

namespace {
std::unique_ptr<Services>& current() {
  static std::unique_ptr<Services> s;
  return s;
}
// The test doubles' notifications run on the world's virtual clock, so a headless run that
// advances game time delivers them the same way every time.
double virtualClock() {
  constexpr double kEpoch = 1.7e9;  // any fixed point in time
  // Without a world the clock stands at the epoch; 2.5 unscaled seconds into one it reads
  // 1700000002.5.
  World* w = World::currentOrNull();
  return kEpoch + (w ? w->time().unscaledTime : 0.0);
}
}  // namespace

// The four members pumped here are used without a null check, so an installed set must fill them.
void Services::update(float unscaledDt) {
  alertsImpl->update(unscaledDt);
  notificationsImpl->update();
  adsImpl->update(unscaledDt);
  purchasesImpl->update(unscaledDt);
}

Services& services() {
  auto& s = current();
  if (!s) s = makeTestServices();
  // Repeated on each call because the current world may have changed since the set was made.
  ensureFrame();
  return *s;
}

// Returns null when no set existed yet. References into the old set last as long as the caller
// keeps the result.
std::unique_ptr<Services> installServices(std::unique_ptr<Services> s) {
  auto prev = std::move(current());
  current() = std::move(s);
  return prev;
}

std::unique_ptr<Services> makeDesktopServices(bool withWindow) {
  auto s = std::make_unique<Services>();
  if (withWindow) {
    s->linksImpl = std::make_unique<DesktopLinks>();
    s->sharingImpl = std::make_unique<DesktopSharing>();
  } else {
    s->linksImpl = std::make_unique<HeldLinks>();
    s->sharingImpl = std::make_unique<HeldSharing>();
  }
  s->alertsImpl = std::make_unique<AlertQueue>();
  s->notificationsImpl = std::make_unique<NotificationCenter>(paths::dataFile("notifications.json"));
  s->infoImpl = std::make_unique<DesktopPlatformInfo>();
  s->adsImpl = std::make_unique<DesktopAds>();
  s->purchasesImpl = std::make_unique<SandboxStore>(paths::dataFile("store.json"));
  s->desktop = true;
  return s;
}

std::unique_ptr<Services> makeTestServices() {
  auto s = std::make_unique<Services>();
  s->linksImpl = std::make_unique<RecordingLinks>();
  s->sharingImpl = std::make_unique<RecordingSharing>();
  s->alertsImpl = std::make_unique<AlertQueue>();
  s->notificationsImpl = std::make_unique<NotificationCenter>(std::string(), virtualClock);
  s->infoImpl = std::make_unique<RecordingPlatformInfo>();
  s->adsImpl = std::make_unique<ScriptedAds>();
  s->purchasesImpl = std::make_unique<ScriptedStore>();
  return s;
}

// These helpers go through services(), so calling one with nothing installed creates the test set
// first.
RecordingLinks* testLinks() { return dynamic_cast<RecordingLinks*>(&services().links()); }
RecordingSharing* testSharing() { return dynamic_cast<RecordingSharing*>(&services().sharing()); }
RecordingPlatformInfo* testInfo() { return dynamic_cast<RecordingPlatformInfo*>(&services().info()); }
ScriptedAds* testAds() { return dynamic_cast<ScriptedAds*>(&services().ads()); }
ScriptedStore* testStore() { return dynamic_cast<ScriptedStore*>(&services().purchases()); }

void ensureFrame() {
  if (World* w = World::currentOrNull()) w->subsystem<PlatformFrame>();
}

void PlatformFrame::afterLateUpdate() {
  // Reads the slot directly, because services() would create a set just to pump it.
  auto& s = current();
  if (!s) return;
  s->update(m_world.time().unscaledDeltaTime);
  // Follows the pump so that the overlays show this frame's state.
  if (s->desktop) syncOverlays(m_world, *s, m_views);
}

PlatformFrame::~PlatformFrame() { destroyOverlayViews(m_views); }

}  // namespace eng::platform
