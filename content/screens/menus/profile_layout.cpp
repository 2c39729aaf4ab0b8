// The profile screen: the pilot's name and avatar.
#include "content/boot/boot_templates.h"
#include "content/screens/layers.h"
#include "content/screens/menus/menu_layout.h"
#include "src/menus/profile.h"

namespace content {

using menus::Corner;

eng::GameObject* makeProfileTemplate(eng::World& w) {
  auto parts = menus::popup(w, "Profile", layers::kProfile, "PROFILE", {720, 420});
  menus::message(parts.panel, "Pick a name and an avatar for your pilot.");
  auto* next = menus::cornerButton(parts.panel, "Next", "NEXT", Corner::BottomCenter);
  auto* screen = parts.root->addComponent<Profile>();
  screen->closeButton = next;
  return parts.root;
}

}  // namespace content
