// The main menu: the game's name over the sky, PLAY as the one big button, and under it a row
// of smaller buttons that lead out of the game.
#include "content/boot/boot_templates.h"
#include "content/screens/layers.h"
#include "content/screens/menus/menu_layout.h"
#include "engine/core/game_object.h"
#include "src/menus/main_menu.h"

namespace content {

namespace ui = eng::ui;

eng::GameObject* makeMainMenuTemplate(eng::World& w) {
  auto* root = ui::canvas(w, "MainMenu", layers::kMenuScreen);
  // The menu scene's backdrop shows through: only a band behind the title.
  auto* band = &ui::panel(root, "TitleBand", ui::at(ui::anchor::StretchTop, {0, -110}, {0, 180}), ui::theme().panel)
                    ->gameObject();
  ui::label(band, "Title", "ZINDREL", ui::centered({900, 96}, {0, 18}), 84, menus::gameYellow());
  ui::label(band, "Subtitle", "JET FIGHTER", ui::centered({900, 40}, {0, -52}), 30);
  auto* menu = root->addComponent<MainMenu>();

  // PLAY: the game's yellow with dark text, so nothing else competes with it.
  auto* play = ui::button(root, "Play", "", ui::centered({320, 96}, {0, -40}));
  if (auto* bg = play->gameObject().getComponent<ui::Image>()) bg->color = menus::gameYellow();
  ui::label(&play->gameObject(), "Text", "PLAY", ui::fill(6), 48, {0.06f, 0.07f, 0.1f, 1});
  menu->playButton = play;

  // The way out of the game, in one row along the bottom.
  struct Out {
    const char* name;
    const char* text;
    eng::Ref<ui::Button> MainMenu::*field;
  };
  const Out row[] = {{"Rate", "RATE", &MainMenu::rateButton},
                     {"Share", "SHARE", &MainMenu::shareButton},
                     {"MoreGames", "MORE GAMES", &MainMenu::moreGamesButton},
                     {"Like", "LIKE", &MainMenu::likeButton},
                     {"Subscribe", "SUBSCRIBE", &MainMenu::subscribeButton}};
  constexpr float kWidth = 200, kGap = 16;
  const float left = -(5 * kWidth + 4 * kGap) / 2 + kWidth / 2;
  for (int i = 0; i < 5; ++i) {
    auto* b =
        ui::button(root, row[i].name, row[i].text,
                   ui::at(ui::anchor::Bottom, {left + static_cast<float>(i) * (kWidth + kGap), 48}, {kWidth, 64}));
    if (auto* label = b->gameObject().transform().children().front()->gameObject().getComponent<ui::Text>())
      label->fontSize = 24;
    menu->*(row[i].field) = b;
  }
  menus::keyboardUse(root, nullptr, play);
  return root;
}

}  // namespace content
