// The screens that open at start-up: main menu, profile, welcome-back popup.
#include "content/boot/boot_templates.h"
#include "content/screens/menus/menu_layout.h"
#include "src/menus/main_menu.h"
#include "src/menus/profile.h"
#include "src/menus/welcome_back.h"

namespace content {

namespace ui = eng::ui;
using menus::Corner;

eng::GameObject* makeMainMenuTemplate(eng::World& w) {
  auto* root = ui::canvas(w, "MainMenu", 10);
  // The menu scene's backdrop shows through: only a band behind the title and the play button.
  auto* band = &ui::panel(root, "TitleBand", ui::at(ui::anchor::StretchTop, {0, -90}, {0, 180}), ui::theme().panel)
                    ->gameObject();
  ui::label(band, "Title", "ZINDREL", ui::centered({900, 96}, {0, 18}), 84, menus::gameYellow());
  ui::label(band, "Subtitle", "JET FIGHTER", ui::centered({900, 40}, {0, -52}), 30);
  auto* play = ui::button(root, "Play", "PLAY", ui::at(ui::anchor::Bottom, {0, 110}, {320, 84}));
  auto* menu = root->addComponent<MainMenu>();
  menu->playButton = play;
  return root;
}

eng::GameObject* makeProfileTemplate(eng::World& w) {
  auto parts = menus::popup(w, "Profile", 20, "PROFILE", {720, 420});
  menus::message(parts.panel, "Pick a name and an avatar for your pilot.");
  auto* next = menus::cornerButton(parts.panel, "Next", "NEXT", Corner::BottomCenter);
  auto* screen = parts.root->addComponent<Profile>();
  screen->closeButton = next;
  return parts.root;
}

eng::GameObject* makeWelcomeBackTemplate(eng::World& w) {
  auto parts = menus::popup(w, "WelcomeBack", 25, "WELCOME BACK", {680, 420});
  menus::message(parts.panel, "Your bonus is waiting, pilot!", 70);
  auto* screen = parts.root->addComponent<WelcomeBack>();
  // Two bonus buttons side by side: the amount large, what it asks for small below it.
  const char* names[] = {"X1", "X2"};
  const char* notes[] = {"TAKE IT", "WATCH AN AD"};
  for (int i = 0; i < 2; ++i) {
    auto* b =
        ui::button(parts.panel, names[i], "", ui::at(ui::anchor::Bottom, {i == 0 ? -150.0f : 150.0f, 40}, {260, 120}));
    auto* amount = ui::label(&b->gameObject(), "Amount", "", ui::at(ui::anchor::Top, {0, -14}, {240, 56}), 44,
                             menus::gameYellow());
    ui::label(&b->gameObject(), "Note", notes[i], ui::at(ui::anchor::Bottom, {0, 12}, {240, 36}), 24);
    (i == 0 ? screen->x1Button : screen->x2Button) = b;
    (i == 0 ? screen->textx1 : screen->textx2) = amount;
  }
  return parts.root;
}

}  // namespace content
