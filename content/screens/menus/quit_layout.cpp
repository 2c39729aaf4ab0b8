// The quit dialog of the device's back key.
#include "content/boot/boot_templates.h"
#include "content/screens/layers.h"
#include "content/screens/menus/menu_layout.h"
#include "src/menus/quit.h"

namespace content {

using menus::Corner;

eng::GameObject* makeQuitTemplate(eng::World& w) {
  auto parts = menus::popup(w, "Quit", layers::kQuit, "QUIT GAME?");
  menus::message(parts.panel, "Leave Zindrel now?");
  auto* quit = parts.root->addComponent<Quit>();
  quit->cancelButton = menus::cornerButton(parts.panel, "Cancel", "CANCEL", Corner::BottomLeft);
  quit->okButton = menus::cornerButton(parts.panel, "Quit", "QUIT", Corner::BottomRight);
  // No back action: a back key pressed again while the dialog is up leaves it to its buttons.
  menus::keyboardUse(parts.root, nullptr, quit->cancelButton.get());
  return parts.root;
}

}  // namespace content
