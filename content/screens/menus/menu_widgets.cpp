/*
 * Dresses the engine's plain panels and buttons in sprites from roundedTile() and icon(). Fill and
 * edge colours are painted into the tile, so the image colour stays white and does not tint them.
 * iconButton() builds on tileButton(), which finishes with pressLook().
 */
#include "content/screens/menus/menu_widgets.h"

#include <cmath>

#include "engine/core/game_object.h"

namespace content::menus {

namespace ui = eng::ui;

namespace {
// Whole units are part of the tile cache's key, so heights of 63.6 and 64.2 share one 64-unit
// tile.
int units(float v) { return static_cast<int>(std::lround(v)); }
}  // namespace

void pressLook(ui::Button* b) {
  if (!b) return;
  b->colors.highlighted = {1.0f, 1.0f, 1.0f, 1.0f};
  b->colors.pressed = {0.62f, 0.62f, 0.62f, 1.0f};
  b->colors.disabled = {0.7f, 0.7f, 0.7f, 0.55f};
}

ui::Image* roundedPanel(eng::GameObject* parent, const std::string& name, const ui::Place& p, eng::Color fill,
                        float radius, eng::Color edge) {
  ui::Image* img = ui::panel(parent, name, p, eng::Color::white());
  // The tile is painted from the place's size, not from a measured rectangle. A fully clear edge
  // gets width 0, which skips the border ring.
  img->sprite = roundedTile(units(p.size.x), units(p.size.y), radius, fill, edge, edge.a > 0 ? 1.5f : 0.0f);
  return img;
}

ui::Button* tileButton(eng::GameObject* parent, const std::string& name, const std::string& text, const ui::Place& p,
                       eng::Color fill, eng::Color ink, float fontSize) {
  ui::Button* b = ui::button(parent, name, "", p);
  auto* bg = b->gameObject().getComponent<ui::Image>();
  bg->color = eng::Color::white();
  const ui::RectTransform* rt = b->gameObject().getComponent<ui::RectTransform>();
  const eng::Vec2 size = rt->sizeDelta();
  // The corner radius shrinks on low buttons: 64 units high gives 16 (capped from 19.2), 40 high
  // gives 12.
  bg->sprite = roundedTile(units(size.x), units(size.y), std::min(16.0f, size.y * 0.3f), fill, kEdge, 1.5f);
  if (!text.empty()) ui::label(&b->gameObject(), "Text", text, ui::fill(6), fontSize, ink);
  pressLook(b);
  return b;
}

ui::Button* iconButton(eng::GameObject* parent, const std::string& name, Icon which, const ui::Place& p,
                       float iconSize) {
  // The empty text keeps tileButton() from adding its label ahead of the icon.
  ui::Button* b = tileButton(parent, name, "", p);
  ui::image(&b->gameObject(), "Icon", ui::centered({iconSize, iconSize}), icon(which), {1, 1, 1, 0.88f});
  return b;
}

ui::Image* iconImage(eng::GameObject* parent, const std::string& name, Icon which, const ui::Place& p,
                     eng::Color tint) {
  return ui::image(parent, name, p, icon(which), tint);
}

}  // namespace content::menus
