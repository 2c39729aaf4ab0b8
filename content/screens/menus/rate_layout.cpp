// The rating prompt.
#include "content/boot/boot_templates.h"
#include "content/screens/layers.h"
#include "content/screens/menus/menu_layout.h"
#include "src/menus/rate.h"

namespace content {

using menus::Corner;

eng::GameObject* makeRateTemplate(eng::World& w) {
  auto parts = menus::popup(w, "Rate", layers::kRate, "RATE US");
  menus::message(parts.panel, "Enjoying Zindrel? Tell others in the store!");
  auto* later = menus::cornerButton(parts.panel, "Later", "LATER", Corner::BottomCenter);
  parts.root->addComponent<Rate>()->laterButton = later;
  menus::keyboardUse(parts.root, later);
  return parts.root;
}

}  // namespace content
