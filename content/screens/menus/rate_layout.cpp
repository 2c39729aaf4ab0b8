// The rating prompt: rate now, or later (the safe choice, on the right).
#include "content/boot/boot_templates.h"
#include "content/screens/layers.h"
#include "content/screens/menus/menu_layout.h"
#include "src/menus/rate.h"

namespace content {

using menus::Corner;

eng::GameObject* makeRateTemplate(eng::World& w) {
  auto parts = menus::popup(w, "Rate", layers::kRate, "RATE US");
  menus::message(parts.panel, "Enjoying Zindrel? Tell others in the store!");
  auto* yes = menus::cornerButton(parts.panel, "Yes", "RATE NOW", Corner::BottomLeft);
  auto* later = menus::cornerButton(parts.panel, "Later", "LATER", Corner::BottomRight);
  auto* screen = parts.root->addComponent<Rate>();
  screen->yesButton = yes;
  screen->laterButton = later;
  menus::keyboardUse(parts.root, later);
  return parts.root;
}

}  // namespace content
