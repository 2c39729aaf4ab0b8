#include "engine/platform/overlays.h"

namespace eng::platform {
class OverlayViews {};
void syncOverlays(World&, Services&, OverlayViews*&) {}
void destroyOverlayViews(OverlayViews*& views) {
  delete views;
  views = nullptr;
}
}  // namespace eng::platform
