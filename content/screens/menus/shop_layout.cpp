// The shop popup: six pack tiles in two rows of three, each with the amount large and the
// store's price under it, and the close button.
#include "content/boot/boot_templates.h"
#include "content/screens/layers.h"
#include "content/screens/menus/menu_layout.h"
#include "src/menus/shop.h"

namespace content {

namespace ui = eng::ui;
using menus::Corner;

eng::GameObject* makeShopTemplate(eng::World& w) {
  auto parts = menus::popup(w, "Shop", layers::kShop, "SHOP", {800, 540});
  auto* shop = parts.root->addComponent<Shop>();
  // Opaque: it opens over other popups (the pause dialog, plane selection), whose words must not
  // read through it.
  if (auto* bg = parts.panel->getComponent<eng::ui::Image>()) bg->color.a = 1.0f;
  const eng::Vec2 tile{230, 140};
  for (int i = 0; i < Shop::kPacks; ++i) {
    const float x = (i % 3 - 1) * (tile.x + 24);
    const float y = i < 3 ? 80 : -80;
    const std::string n = std::to_string(i + 1);
    auto* b = ui::button(parts.panel, "Pack" + n, "", ui::centered(tile, {x, y}));
    shop->packButton[i] = b;
    // Filled in by the shop: the amount when it is first shown, the price once the store answers.
    shop->packText[i] = ui::label(&b->gameObject(), "Amount", "", ui::at(ui::anchor::Top, {0, -14}, {210, 64}), 50,
                                  menus::gameYellow());
    shop->priceText[i] = ui::label(&b->gameObject(), "Price", "", ui::at(ui::anchor::Bottom, {0, 14}, {210, 40}), 26);
  }
  shop->closeButton = menus::cornerButton(parts.panel, "Close", "CLOSE", Corner::BottomCenter);
  menus::keyboardUse(parts.root, shop->closeButton.get());
  return parts.root;
}

}  // namespace content
