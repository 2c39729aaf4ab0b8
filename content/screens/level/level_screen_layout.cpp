/*
 * Builds the result cards and value pills of the level's screens from engine panels and labels.
 * Callers keep what is returned: the root to show or hide, the card to fill, the value label to
 * rewrite. No state is held here.
 */
#include "content/screens/level/level_screen_layout.h"

#include "src/data/records.h"

namespace content::levelui {

namespace ui = eng::ui;

eng::Color yellow() { return UIData::kGameYellow; }
eng::Color danger() { return ui::theme().danger; }

Card resultCard(eng::GameObject* parent, const std::string& name, const std::string& title, eng::Color titleColour,
                const std::string& message, eng::Vec2 size) {
  Card c;
  // The dim layer keeps taps from reaching the flight controls while a result is up.
  c.root = &ui::panel(parent, name, ui::fill(), {0, 0, 0, 0.45f})->gameObject();
  c.card = &ui::panel(c.root, "Card", ui::centered(size), ui::theme().panel)->gameObject();
  ui::label(c.card, "Title", title, ui::at(ui::anchor::Top, {0, -24}, {size.x - 40, 64}), 52, titleColour);
  // An empty message makes no label, leaving the middle free for the caller's own, such as the
  // reward.
  if (!message.empty()) ui::label(c.card, "Message", message, ui::centered({size.x - 60, 90}, {0, 10}), 28);
  return c;
}

ui::Text* readout(eng::GameObject* parent, const std::string& name, const std::string& caption,
                  const std::string& value, const ui::Place& place, float valueSize) {
  auto* pill = &ui::panel(parent, name, place, ui::theme().panel)->gameObject();
  ui::label(pill, "Caption", caption, ui::at(ui::anchor::StretchTop, {0, -4}, {0, 20}), 18, {1, 1, 1, 0.7f});
  // At 44 in an 80-high pill, the value takes 54 from the bottom and the caption 24 from the top.
  return ui::label(pill, "Value", value, ui::at(ui::anchor::StretchBottom, {0, 4}, {0, valueSize + 6}), valueSize);
}

}  // namespace content::levelui
