// The top bar: a 72-unit band across the top, over the three menu screens and under every
// popup. Back arrow, avatar and name at the left, "LEVEL n" in the middle, the money with its
// coin and the settings cog at the right; every screen starts its content below it.
#include "content/screens/menus/top_bar_layout.h"

#include "content/screens/layers.h"
#include "content/screens/menus/menu_layout.h"
#include "content/screens/menus/menu_widgets.h"
#include "src/menus/top_bar_hud.h"

namespace content {

namespace ui = eng::ui;
using menus::Icon;

eng::GameObject* makeTopBar(eng::World& w) {
  auto* root = ui::canvas(w, "TopBar", layers::kTopBar);
  auto* band =
      &ui::panel(root, "Band", ui::at(ui::anchor::StretchTop, {0, 0}, {0, 72}), menus::kPanelFill)->gameObject();
  ui::panel(band, "Edge", ui::at(ui::anchor::StretchBottom, {0, 0}, {0, 2}), {0.97f, 1.0f, 0.0f, 0.55f})
      ->raycastTarget = false;

  auto* hud = root->addComponent<Hud>();
  hud->backButton = menus::iconButton(band, "Back", Icon::Back, ui::at(ui::anchor::Left, {24, 0}, {56, 56}), 34);

  // The avatar in a yellow ring, then the name.
  auto* frame = &ui::image(band, "AvatarFrame", ui::at(ui::anchor::Left, {96, 0}, {60, 60}),
                           menus::roundedTile(60, 60, 30, {0.97f, 1.0f, 0.0f, 1.0f}))
                     ->gameObject();
  hud->avatar = ui::image(frame, "Avatar", ui::centered({54, 54}), nullptr);
  auto* name = ui::label(band, "Name", "", ui::at(ui::anchor::Left, {168, 0}, {300, 48}), 28, ui::theme().text,
                         ui::TextAnchor::MiddleLeft);
  name->wrap = false;
  hud->nameText = name;

  hud->levelText = ui::label(band, "Level", "", ui::at(ui::anchor::Center, {0, 0}, {260, 48}), 32, menus::gameYellow());

  hud->settingsButton =
      menus::iconButton(band, "Settings", Icon::Cog, ui::at(ui::anchor::Right, {-24, 0}, {56, 56}), 36);
  auto* purse =
      &menus::roundedPanel(band, "Money", ui::at(ui::anchor::Right, {-96, 0}, {220, 48}), {0.0f, 0.0f, 0.0f, 0.45f}, 24)
           ->gameObject();
  menus::iconImage(purse, "Coin", Icon::Coin, ui::at(ui::anchor::Left, {6, 0}, {36, 36}));
  auto* money = ui::label(purse, "Text", "", ui::at(ui::anchor::Right, {-16, 0}, {160, 44}), 28, ui::theme().text,
                          ui::TextAnchor::MiddleRight);
  money->wrap = false;
  hud->moneyText = money;
  menus::keyboardUse(root, hud->backButton.get());  // Escape and B walk the menus back
  return root;
}

}  // namespace content
