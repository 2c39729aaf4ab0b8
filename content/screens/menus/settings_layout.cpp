// The settings popup.
#include "content/boot/boot_templates.h"
#include "content/screens/layers.h"
#include "content/screens/menus/menu_layout.h"
#include "src/menus/settings.h"

namespace content {

using menus::Corner;

eng::GameObject* makeSettingsTemplate(eng::World& w) {
  auto parts = menus::popup(w, "Settings", layers::kSettings, "SETTINGS");
  auto* close = menus::cornerButton(parts.panel, "Close", "CLOSE", Corner::BottomCenter);
  parts.root->addComponent<Settings>()->closeButton = close;
  return parts.root;
}

}  // namespace content
