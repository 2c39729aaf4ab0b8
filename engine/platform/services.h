// The platform services the game reaches, as one swappable set.
//
//   eng::platform::services().links().openUrl(url);
//   eng::platform::services().ads().show(eng::platform::AdKind::Rewarded);
//
// Until the executable installs the desktop set (installServices(makeDesktopServices())),
// services() is a set of test doubles that touch nothing outside the process, so tests get
// them without asking; a test that wants fresh ones, or the desktop ones, holds a
// ScopedServices for its duration.
//
// The stand-ins (ads, store, notifications, alert notes) are pumped once a frame by the
// PlatformFrame subsystem of the current world, in unscaled time, which they make on first use.
#pragma once

#include <memory>

#include "engine/core/world.h"
#include "engine/platform/ads.h"
#include "engine/platform/links.h"
#include "engine/platform/local_notifications.h"
#include "engine/platform/native_alerts.h"
#include "engine/platform/platform_info.h"
#include "engine/platform/platform_settings.h"
#include "engine/platform/purchasing.h"
#include "engine/platform/sharing.h"

namespace eng::platform {

struct Services {
  std::unique_ptr<Links> linksImpl;
  std::unique_ptr<Sharing> sharingImpl;
  std::unique_ptr<AlertQueue> alertsImpl;
  std::unique_ptr<NotificationCenter> notificationsImpl;
  std::unique_ptr<PlatformInfo> infoImpl;
  std::unique_ptr<AdProvider> adsImpl;
  std::unique_ptr<PurchaseProvider> purchasesImpl;
  bool desktop = false;  // desktop set: the overlays are drawn in the world

  Links& links() { return *linksImpl; }
  Sharing& sharing() { return *sharingImpl; }
  AlertQueue& alerts() { return *alertsImpl; }
  NotificationCenter& notifications() { return *notificationsImpl; }
  PlatformInfo& info() { return *infoImpl; }
  AdProvider& ads() { return *adsImpl; }
  PurchaseProvider& purchases() { return *purchasesImpl; }

  void update(float unscaledDt);  // pumps the stand-ins; PlatformFrame calls it
};

Services& services();                                                    // the current set
std::unique_ptr<Services> installServices(std::unique_ptr<Services> s);  // returns the previous set
// Files in the data folder. withWindow false (headless, screenshot and script runs): links and
// shares are logged and held (held_requests.h), never handed to an outside program.
std::unique_ptr<Services> makeDesktopServices(bool withWindow = true);
std::unique_ptr<Services> makeTestServices();  // recording and scripted doubles

// Typed access to the test doubles of the current set (nullptr when another kind is installed).
RecordingLinks* testLinks();
RecordingSharing* testSharing();
RecordingPlatformInfo* testInfo();
ScriptedAds* testAds();
ScriptedStore* testStore();

// Installs a set for a scope (test doubles by default) and puts the previous one back.
class ScopedServices {
 public:
  explicit ScopedServices(std::unique_ptr<Services> s = makeTestServices()) : m_prev(installServices(std::move(s))) {}
  ~ScopedServices() { installServices(std::move(m_prev)); }
  ScopedServices(const ScopedServices&) = delete;
  ScopedServices& operator=(const ScopedServices&) = delete;
  Services& operator*() const { return services(); }
  Services* operator->() const { return &services(); }

 private:
  std::unique_ptr<Services> m_prev;
};

// Pumps services() once a frame (after lateUpdate) and, for the desktop set, keeps the
// overlays (advertisement, store dialog, alerts and notes) in the world.
class OverlayViews;
class PlatformFrame : public Subsystem {
 public:
  static constexpr SubsystemOrder kFrameOrder = SubsystemOrder::Platform;
  explicit PlatformFrame(World& world) : m_world(world) {}
  ~PlatformFrame() override;
  void afterLateUpdate() override;

 private:
  World& m_world;
  OverlayViews* m_views = nullptr;  // overlays.h
};
void ensureFrame();  // makes the current world's PlatformFrame, if a world exists

}  // namespace eng::platform
