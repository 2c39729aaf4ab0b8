// Level selection: the strip of level thumbnails between its two scroll arrows, the free-mode
// tile under it and MORE GAMES in the corner, all below the top bar, over the menu's sky.
#include "content/boot/boot_templates.h"
#include "content/screens/layers.h"
#include "content/screens/menus/menu_layout.h"
#include "content/screens/menus/menu_widgets.h"
#include "src/data/records.h"
#include "src/menus/level_selection.h"
#include "src/menus/level_thumb_panel.h"
#include "src/menus/vehicle_selection_parts.h"

namespace content {

namespace ui = eng::ui;
using menus::Icon;

namespace {

constexpr float kThumb = LevelSelection::levelWidth;  // square
constexpr float kArrowInset = 24 + 64 + 12;           // edge, arrow, gap

// One thumbnail, 200 x 200. Children in the order the screen addresses them: the completed,
// current and lock markers, then the holders of the number text and of the reward text.
eng::GameObject* levelThumb(eng::World& w) {
  const eng::Color yellow = UIData::kGameYellow;
  auto* root = w.createObject("Thumb");
  ui::place(root, ui::centered({kThumb, kThumb}));
  root->setLayer(eng::layers::kUI);
  auto* bg = root->addComponent<ui::Image>();
  bg->sprite = menus::roundedTile(200, 200, 18, {0.10f, 0.12f, 0.18f, 0.94f}, menus::kEdge, 2);
  auto* button = root->addComponent<ui::Button>();
  button->targetGraphic = bg;
  menus::pressLook(button);
  auto* panel = root->addComponent<LevelThumbPanel>();
  panel->button = button;

  // 0: completed, a check mark and a faded yellow frame.
  auto* done = ui::node(root, "Completed", ui::fill());
  ui::image(done, "Frame", ui::fill(), menus::roundedTile(200, 200, 18, eng::Color::clear(), {0.97f, 1, 0, 0.5f}, 3));
  menus::iconImage(done, "Check", Icon::Check, ui::at(ui::anchor::TopRight, {-10, -10}, {44, 44}));
  // 1: current, a bright yellow face (the number is black on it) with a white frame.
  auto* current = ui::node(root, "Current", ui::fill());
  ui::image(current, "Face", ui::fill(), menus::roundedTile(200, 200, 18, yellow, {1, 1, 1, 0.9f}, 3));
  menus::iconImage(current, "Play", Icon::Play, ui::at(ui::anchor::TopRight, {-12, -12}, {40, 40}),
                   {0.05f, 0.06f, 0.09f, 1.0f});
  // 2: locked, darkened with a padlock.
  auto* locked = ui::node(root, "Locked", ui::fill());
  ui::image(locked, "Shade", ui::fill(), menus::roundedTile(200, 200, 18, {0, 0, 0, 0.45f}));
  menus::iconImage(locked, "Padlock", Icon::Padlock, ui::at(ui::anchor::TopRight, {-12, -12}, {40, 40}),
                   {1, 1, 1, 0.8f});

  // 3: the number, large; 4: the reward on a dark band along the bottom.
  auto* number = ui::node(root, "Number", ui::at(ui::anchor::Top, {0, -26}, {180, 110}));
  panel->levelNumber = ui::label(number, "Text", "", ui::fill(), 88);
  auto* band = &ui::image(root, "Reward", ui::at(ui::anchor::Bottom, {0, 10}, {180, 46}),
                          menus::roundedTile(180, 46, 12, {0.03f, 0.04f, 0.07f, 0.96f}))
                    ->gameObject();
  panel->levelRewardCoins = ui::label(band, "Text", "", ui::fill(4), 26);
  // The best time, once the level has one: a small dark pill in the top-left corner, clear of
  // the number and of the corner mark.
  auto* best = &menus::roundedPanel(root, "Best", ui::at(ui::anchor::TopLeft, {10, -12}, {132, 28}),
                                    {0.02f, 0.03f, 0.05f, 0.85f}, 10, eng::Color::clear())
                    ->gameObject();
  best->getComponent<ui::Image>()->raycastTarget = false;
  panel->bestTime = ui::label(best, "Text", "", ui::fill(2), 18, {1, 1, 1, 0.95f});
  panel->bestPanel = best;
  best->setActive(false);

  // The press shows on top of whichever look is on: a shade that only the pressed tint makes
  // visible (every other state's tint has alpha 0).
  auto* shade = ui::image(root, "PressShade", ui::fill(), menus::roundedTile(200, 200, 18, {0, 0, 0, 0.4f}));
  button->targetGraphic = shade;
  button->colors.normal = button->colors.highlighted = button->colors.disabled = {1, 1, 1, 0};
  button->colors.pressed = {1, 1, 1, 1};
  return root;
}

}  // namespace

eng::GameObject* makeLevelSelectionTemplate(eng::World& w) {
  auto* root = ui::canvas(w, "LevelSelection", layers::kMenuScreen);
  auto* screen = root->addComponent<LevelSelection>();
  screen->levelThumbTemplate = levelThumb;

  ui::label(root, "Title", "SELECT LEVEL", ui::at(ui::anchor::Top, {0, -(72 + 18)}, {900, 60}), 48,
            menus::gameYellow());

  // The strip: a dark rounded band with the scroll view inside, between the arrows.
  const ui::Anchors middleRow{{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}};
  // Painted for the 16:9 width; on wider screens the band stretches and its corners with it,
  // too little to see at this radius.
  auto* band = ui::panel(root, "StripBand", {middleRow, {0, 30}, {-2 * (kArrowInset - 8), 244}}, eng::Color::white());
  band->sprite = menus::roundedTile(1280 - 2 * static_cast<int>(kArrowInset - 8), 244, 14, menus::kPanelFill);
  auto* scroll = ui::horizontalScroll(root, "Levels", {middleRow, {0, 30}, {-2 * kArrowInset, 230}},
                                      static_cast<float>(LevelSelection::levelSpace));
  // The leading gap: the strip is one gap wider than its thumbnails and the gaps between them.
  if (auto* row = scroll->content->getComponent<ui::HorizontalLayoutGroup>())
    row->paddingLeft = static_cast<float>(LevelSelection::levelSpace);
  screen->scrollRect = scroll;
  screen->contentPanel = scroll->content.get();
  screen->leftButton = menus::iconButton(root, "Left", Icon::Left, ui::at(ui::anchor::Left, {24, 30}, {64, 140}), 48);
  screen->rightButton =
      menus::iconButton(root, "Right", Icon::Right, ui::at(ui::anchor::Right, {-24, 30}, {64, 140}), 48);

  // Free mode: the locked tile and the open one, in the same place under the strip.
  const auto tile = ui::at(ui::anchor::Center, {0, -178}, {500, 84});
  auto* locked = menus::tileButton(root, "FreeModeLocked", "", tile, {0.08f, 0.09f, 0.13f, 0.92f});
  menus::iconImage(&locked->gameObject(), "Padlock", Icon::Padlock, ui::at(ui::anchor::Left, {22, 0}, {44, 44}),
                   {1, 1, 1, 0.7f});
  ui::label(&locked->gameObject(), "Name", "FREE MODE", ui::at(ui::anchor::Left, {80, 12}, {300, 34}), 28,
            {1, 1, 1, 0.75f}, ui::TextAnchor::MiddleLeft);
  screen->freeModeUnlocksAt =
      ui::label(&locked->gameObject(), "UnlocksAt", "", ui::at(ui::anchor::Left, {80, -18}, {400, 28}), 20,
                {1, 1, 1, 0.55f}, ui::TextAnchor::MiddleLeft);
  auto* open = menus::tileButton(root, "FreeModeUnlocked", "", tile, UIData::kGameYellow);
  menus::iconImage(&open->gameObject(), "Plane", Icon::Plane, ui::at(ui::anchor::Left, {22, 0}, {48, 48}), menus::kInk);
  ui::label(&open->gameObject(), "Name", "FREE MODE", ui::at(ui::anchor::Left, {84, 0}, {240, 56}), 34, menus::kInk,
            ui::TextAnchor::MiddleLeft);
  auto* rewardBand =
      &menus::roundedPanel(&open->gameObject(), "RewardBand", ui::at(ui::anchor::Right, {-14, 0}, {150, 56}),
                           {0.02f, 0.03f, 0.05f, 0.85f}, 12, eng::Color::clear())
           ->gameObject();
  rewardBand->getComponent<ui::Image>()->raycastTarget = false;
  screen->freeModeReward = ui::label(rewardBand, "Reward", "", ui::fill(4), 28, menus::gameYellow());
  screen->freeModeLockedButton = locked;
  screen->freeModeUnlockedButton = open;

  screen->moreGames =
      menus::tileButton(root, "MoreGames", "MORE GAMES", ui::at(ui::anchor::BottomRight, {-24, 24}, {240, 64}),
                        menus::kButtonFill, eng::Color::white(), 26);

  // The loading cover, last so that it is drawn over everything of the screen.
  auto* cover = &ui::panel(root, "Loading", ui::fill(), {0.02f, 0.03f, 0.05f, 1.0f})->gameObject();
  ui::label(cover, "Text", "LOADING...", ui::centered({600, 80}, {0, -70}), 44, menus::gameYellow());
  // A plane circling above the text, so the wait shows something moving.
  auto* orbit = ui::node(cover, "Orbit", ui::centered({160, 160}, {0, 50}));
  auto* plane =
      menus::iconImage(orbit, "Plane", Icon::Plane, ui::at(ui::anchor::Top, {0, 0}, {56, 56}), menus::gameYellow());
  plane->transform().setLocalRotation(eng::math::euler(0, 0, -90));  // nose along the circle
  auto* spin = orbit->addComponent<VehicleRotate>();
  spin->speed = 240.0f;
  spin->ReverseZ = true;
  cover->setActive(false);
  screen->loadingPanel = cover;
  return root;
}

}  // namespace content
