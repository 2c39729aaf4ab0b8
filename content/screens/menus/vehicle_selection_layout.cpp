// Plane selection.
#include "content/boot/boot_templates.h"
#include "content/screens/layers.h"
#include "content/screens/menus/menu_layout.h"
#include "src/menus/vehicle_selection.h"

namespace content {

using menus::Corner;

eng::GameObject* makeVehicleSelectionTemplate(eng::World& w) {
  auto parts = menus::fullScreen(w, "VehicleSelection", layers::kMenuScreen, "SELECT YOUR PLANE");
  auto* back = menus::cornerButton(parts.panel, "Back", "BACK", Corner::BottomLeft);
  auto* select = menus::cornerButton(parts.panel, "Select", "SELECT", Corner::BottomRight);
  auto* screen = parts.root->addComponent<VehicleSelection>();
  screen->selectButton = select;
  screen->backButton = back;
  return parts.root;
}

}  // namespace content
