// The shop popup.
#include "content/boot/boot_templates.h"
#include "content/screens/layers.h"
#include "content/screens/menus/menu_layout.h"
#include "src/menus/shop.h"

namespace content {

using menus::Corner;

eng::GameObject* makeShopTemplate(eng::World& w) {
  auto parts = menus::popup(w, "Shop", layers::kShop, "SHOP", {760, 440});
  auto* close = menus::cornerButton(parts.panel, "Close", "CLOSE", Corner::BottomCenter);
  parts.root->addComponent<Shop>()->closeButton = close;
  return parts.root;
}

}  // namespace content
