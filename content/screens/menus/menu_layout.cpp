/*
 * Builds the shared skeleton of a menu screen: a canvas, a panel on it and a title on the panel,
 * returned together as ScreenParts. A caller then fills the panel, for instance with message() and
 * cornerButton(), and passes the finished buttons to keyboardUse() with the root. Nothing is
 * remembered between calls.
 */
#include "content/screens/menus/menu_layout.h"

#include "engine/ui/focus.h"
#include "src/data/records.h"

namespace content::menus {

namespace ui = eng::ui;

eng::Color gameYellow() { return UIData::kGameYellow; }

ScreenParts fullScreen(eng::World& w, const std::string& name, int sortOrder, const std::string& title) {
  ScreenParts p;
  p.root = ui::canvas(w, name, sortOrder);
  p.panel = &ui::panel(p.root, "Panel", ui::fill(), ui::theme().panel)->gameObject();
  p.title = ui::label(p.panel, "Title", title, ui::at(ui::anchor::Top, {0, -28}, {900, 64}), 48, gameYellow());
  return p;
}

ScreenParts popup(eng::World& w, const std::string& name, int sortOrder, const std::string& title, eng::Vec2 size) {
  ScreenParts p;
  p.root = ui::canvas(w, name, sortOrder);
  // The dim layer catches taps meant for the screens below while the popup is up.
  ui::panel(p.root, "Dim", ui::fill(), {0, 0, 0, 0.55f});
  // Opaque: neither the screen below nor the menu's 3D planes show through the popup.
  eng::Color panel = ui::theme().panel;
  // Changes a local copy, so the theme colour that fullScreen() uses keeps its own alpha.
  panel.a = 1.0f;
  p.panel = &ui::panel(p.root, "Panel", ui::centered(size), panel)->gameObject();
  // 40 units narrower than the panel: 600 for the default width of 640.
  p.title = ui::label(p.panel, "Title", title, ui::at(ui::anchor::Top, {0, -20}, {size.x - 40, 56}), 40, gameYellow());
  return p;
}

// The root must carry the canvas; without one, `first` is silently dropped. A null `back` adds no
// BackAction.
void keyboardUse(eng::GameObject* root, ui::Button* back, ui::Selectable* first) {
  if (back) root->addComponent<ui::BackAction>()->button = back;
  if (first)
    if (auto* c = root->getComponent<ui::Canvas>()) c->firstSelected = first;
}

ui::Text* message(eng::GameObject* panel, const std::string& text, float y) {
  return ui::label(panel, "Message", text, ui::centered({560, 120}, {0, y}), 28);
}

ui::Button* cornerButton(eng::GameObject* panel, const std::string& name, const std::string& text, Corner c) {
  const eng::Vec2 size{220, 64};
  switch (c) {
    case Corner::BottomLeft:
      return ui::button(panel, name, text, ui::at(ui::anchor::BottomLeft, {24, 24}, size));
    case Corner::BottomRight:
      return ui::button(panel, name, text, ui::at(ui::anchor::BottomRight, {-24, 24}, size));
    case Corner::BottomCenter:
      break;
  }
  // BottomCenter breaks out of the switch to here, so every path returns a button.
  return ui::button(panel, name, text, ui::at(ui::anchor::Bottom, {0, 24}, size));
}

}  // namespace content::menus
