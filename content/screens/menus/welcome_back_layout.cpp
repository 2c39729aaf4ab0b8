// The welcome-back bonus popup.
#include "content/boot/boot_templates.h"
#include "content/screens/layers.h"
#include "content/screens/menus/menu_layout.h"
#include "src/menus/welcome_back.h"

namespace content {

namespace ui = eng::ui;

// Puts together the bonus popup: a message and two buttons on the panel, and a WelcomeBack
// component on the root that receives both buttons and their amount labels.
eng::GameObject* makeWelcomeBackTemplate(eng::World& w) {
  auto parts = menus::popup(w, "WelcomeBack", layers::kWelcomeBack, "WELCOME BACK", {680, 420});
  menus::message(parts.panel, "Your bonus is waiting, pilot!", 70);
  auto* screen = parts.root->addComponent<WelcomeBack>();
  // Two bonus buttons side by side: the amount large, what it asks for small below it.
  const char* names[] = {"X1", "X2"};
  const char* notes[] = {"TAKE IT", "WATCH AN AD"};
  for (int i = 0; i < 2; ++i) {
    // Centres at -150 and 150 with a width of 260 give spans of -280 to -20 and 20 to 280, a gap
    // of 40 in the middle.
    auto* b =
        ui::button(parts.panel, names[i], "", ui::at(ui::anchor::Bottom, {i == 0 ? -150.0f : 150.0f, 40}, {260, 120}));
    // Starts empty and is handed to the component below, while the note's text is fixed and no
    // field keeps it.
    auto* amount = ui::label(&b->gameObject(), "Amount", "", ui::at(ui::anchor::Top, {0, -14}, {240, 56}), 44,
                             menus::gameYellow());
    ui::label(&b->gameObject(), "Note", notes[i], ui::at(ui::anchor::Bottom, {0, 12}, {240, 36}), 24);
    (i == 0 ? screen->x1Button : screen->x2Button) = b;
    (i == 0 ? screen->textx1 : screen->textx2) = amount;
  }
  return parts.root;
}

}  // namespace content
