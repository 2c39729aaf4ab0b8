// Level selection: the strip of levels and the free-mode tile.
#include "content/boot/boot_templates.h"
#include "content/screens/layers.h"
#include "content/screens/menus/menu_layout.h"
#include "src/menus/level_selection.h"

namespace content {

namespace ui = eng::ui;
using menus::Corner;

eng::GameObject* makeLevelSelectionTemplate(eng::World& w) {
  auto parts = menus::fullScreen(w, "LevelSelection", layers::kMenuScreen, "SELECT LEVEL");
  auto* screen = parts.root->addComponent<LevelSelection>();

  // The strip: a horizontal scroll view between the two scroll buttons.
  auto* scroll = ui::horizontalScroll(parts.panel, "Levels", ui::at(ui::anchor::Center, {0, 40}, {960, 300}),
                                      static_cast<float>(LevelSelection::levelSpace));
  screen->scrollRect = scroll;
  screen->contentPanel = scroll->content.get();
  screen->leftButton = ui::button(parts.panel, "Left", "<", ui::at(ui::anchor::Left, {24, 40}, {80, 120}));
  screen->rightButton = ui::button(parts.panel, "Right", ">", ui::at(ui::anchor::Right, {-24, 40}, {80, 120}));

  // Free mode: the locked tile and the open one, in the same place.
  const auto tile = ui::at(ui::anchor::Bottom, {0, 110}, {420, 72});
  auto* locked = ui::button(parts.panel, "FreeModeLocked", "", tile);
  screen->freeModeUnlocksAt = ui::label(&locked->gameObject(), "UnlocksAt", "", ui::fill(6), 26, {1, 1, 1, 0.6f});
  auto* open = ui::button(parts.panel, "FreeModeUnlocked", "", tile);
  ui::label(&open->gameObject(), "Name", "FREE MODE", ui::at(ui::anchor::Left, {20, 0}, {220, 56}), 30,
            menus::gameYellow(), ui::TextAnchor::MiddleLeft);
  screen->freeModeReward = ui::label(&open->gameObject(), "Reward", "", ui::at(ui::anchor::Right, {-20, 0}, {160, 56}),
                                     30, ui::theme().text, ui::TextAnchor::MiddleRight);
  screen->freeModeLockedButton = locked;
  screen->freeModeUnlockedButton = open;

  screen->moreGames = menus::cornerButton(parts.panel, "MoreGames", "MORE GAMES", Corner::BottomRight);
  screen->backButton = menus::cornerButton(parts.panel, "Back", "BACK", Corner::BottomLeft);

  // The loading cover, last so that it is drawn over everything of the screen.
  auto* cover = &ui::panel(parts.root, "Loading", ui::fill(), {0.02f, 0.02f, 0.04f, 0.96f})->gameObject();
  ui::label(cover, "Text", "LOADING...", ui::centered({600, 80}), 44, menus::gameYellow());
  cover->setActive(false);
  screen->loadingPanel = cover;
  return parts.root;
}

}  // namespace content
