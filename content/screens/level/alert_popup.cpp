// The alert popup's template: a card over everything but the quit dialog, with its title, the
// message, an OK button and, for the pausing form, a "tap to continue" strip.
#include "content/boot/boot_templates.h"
#include "content/screens/layers.h"
#include "content/screens/level/level_screen_layout.h"
#include "content/screens/menus/menu_layout.h"
#include "engine/core/world.h"
#include "src/menus/custom_message.h"

namespace content {

namespace ui = eng::ui;

eng::GameObject* makeAlertPopupTemplate(eng::World& w) {
  auto parts = menus::popup(w, "CustomMessage", layers::kAlert, "ALERT", {660, 360});
  auto* popup = parts.root->addComponent<CustomMessage>();
  popup->title = parts.title;
  popup->text = ui::label(parts.panel, "Message", "", ui::centered({600, 130}, {0, 24}), 30);
  popup->closeButton = menus::cornerButton(parts.panel, "Close", "OK", menus::Corner::BottomCenter);
  menus::keyboardUse(parts.root, popup->closeButton.get());
  auto* tap =
      ui::panel(parts.panel, "TapImage", ui::at(ui::anchor::StretchBottom, {0, 104}, {-80, 34}), {1, 1, 1, 0.08f});
  tap->raycastTarget = false;
  ui::label(&tap->gameObject(), "Text", "GAME PAUSED - TAP OK TO CONTINUE", ui::fill(), 20, {1, 1, 1, 0.75f});
  popup->tapImage = tap;
  return parts.root;
}

}  // namespace content
