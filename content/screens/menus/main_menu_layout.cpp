// The main menu.
#include "content/boot/boot_templates.h"
#include "content/screens/layers.h"
#include "content/screens/menus/menu_layout.h"
#include "src/menus/main_menu.h"

namespace content {

namespace ui = eng::ui;

eng::GameObject* makeMainMenuTemplate(eng::World& w) {
  auto* root = ui::canvas(w, "MainMenu", layers::kMenuScreen);
  // The menu scene's backdrop shows through: only a band behind the title and the play button.
  auto* band = &ui::panel(root, "TitleBand", ui::at(ui::anchor::StretchTop, {0, -90}, {0, 180}), ui::theme().panel)
                    ->gameObject();
  ui::label(band, "Title", "ZINDREL", ui::centered({900, 96}, {0, 18}), 84, menus::gameYellow());
  ui::label(band, "Subtitle", "JET FIGHTER", ui::centered({900, 40}, {0, -52}), 30);
  auto* play = ui::button(root, "Play", "PLAY", ui::at(ui::anchor::Bottom, {0, 110}, {320, 84}));
  auto* menu = root->addComponent<MainMenu>();
  menu->playButton = play;
  menus::keyboardUse(root, nullptr, play);
  return root;
}

}  // namespace content
