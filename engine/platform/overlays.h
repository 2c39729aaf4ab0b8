// The desktop stand-ins' screens, drawn in-game over everything: the advertisement with its
// countdown and Skip button, the sandbox store's Confirm / Cancel dialog, native alerts with
// their buttons, and the short notes. Built with the UI widgets on one overlay canvas
// ("PlatformOverlay", kept across scene loads) the first time the desktop set needs it, and
// brought up to date once a frame from the models (DesktopAds, SandboxStore, AlertQueue).
//
// Objects, for scripts and tests that click them:
//   PlatformOverlay/Advertisement/Skip
//   PlatformOverlay/Store/Panel/Confirm, PlatformOverlay/Store/Panel/Cancel
//   PlatformOverlay/Alert/Panel/Button0 .. Button2
#pragma once

namespace eng {
class World;
}

namespace eng::platform {

struct Services;
class OverlayViews;

// Creates or refreshes the overlay of `world` for the services `s`; views is the per-world
// state kept by the PlatformFrame.
void syncOverlays(World& world, Services& s, OverlayViews*& views);
void destroyOverlayViews(OverlayViews*& views);

}  // namespace eng::platform
