// The profile screen: the pilot's name, and a strip of the avatars between two arrows.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "content/boot/boot_templates.h"
#include "content/screens/layers.h"
#include "content/screens/menus/menu_layout.h"
#include "engine/core/game_object.h"
#include "src/app/fm_sprite_manager.h"
#include "src/menus/profile.h"

namespace content {

namespace ui = eng::ui;
using menus::Corner;

namespace {

constexpr float kTile = 112, kSpacing = 12, kRing = 6;
constexpr int kVisibleTiles = 5;

constexpr int kS = 64;  // the chevron's pixels a side

std::vector<std::uint8_t> paintChevron(bool right) {
  std::vector<std::uint8_t> px(static_cast<size_t>(kS * kS * 4), 0);
  for (int y = 0; y < kS; ++y)
    for (int x = 0; x < kS; ++x) {
      // A ">" with its tip at (44, 32); folded about the middle row, the nearest point on the
      // stroke from the tip out to (22, 32 +- 22).
      const float fx = static_cast<float>(right ? x : kS - 1 - x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
      const float dy = std::fabs(fy - 32.0f);
      const float t = std::clamp(((44.0f - fx) * 22.0f + dy * 22.0f) / (2.0f * 22.0f * 22.0f), 0.0f, 1.0f);
      const float sx = 44.0f - 22.0f * t, sy = 22.0f * t;
      const float d = std::hypot(fx - sx, dy - sy);
      const float a = std::clamp(6.0f - d, 0.0f, 1.0f);
      auto* p = &px[static_cast<size_t>((y * kS + x) * 4)];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<std::uint8_t>(a * 255.0f);
    }
  return px;
}

// A white chevron pointing left or right, soft-edged; the arrow buttons tint it. Painted when a
// window first draws it.
eng::SpritePtr chevron(bool right) {
  return eng::Sprite::painted(right ? "ArrowRight" : "ArrowLeft", kS, kS, [right] { return paintChevron(right); });
}

// A scroll arrow: a plain button whose first child is the chevron image the screen tints.
ui::Button* arrow(eng::GameObject* panel, bool right, float x, float y) {
  auto* b = ui::button(panel, right ? "Right" : "Left", "", ui::at(ui::anchor::Center, {x, y}, {64, kTile}));
  ui::image(&b->gameObject(), "Arrow", ui::fill(8), chevron(right), {1, 1, 1, 0.88f});
  return b;
}

// One avatar: a tile whose check mark is a yellow ring round the picture.
eng::GameObject* avatarTile(eng::GameObject* content, int index, const eng::SpritePtr& picture,
                            ui::ToggleGroup* group) {
  auto* bg = ui::panel(content, "Avatar" + std::to_string(index), ui::at(ui::anchor::Left, {0, 0}, {kTile, kTile}),
                       ui::theme().button);
  auto* tile = &bg->gameObject();
  auto* ring = ui::panel(tile, "Checkmark", ui::fill(), menus::gameYellow());
  ring->raycastTarget = false;
  ui::image(tile, "Picture", ui::fill(kRing), picture);
  auto* t = tile->addComponent<ui::Toggle>();
  t->targetGraphic = bg;
  t->graphic = ring;
  t->setIsOnWithoutNotify(false);
  t->setGroup(group);
  return tile;
}

}  // namespace

eng::GameObject* makeProfileTemplate(eng::World& w) {
  auto parts = menus::popup(w, "Profile", layers::kProfile, "PROFILE", {840, 500});
  auto* screen = parts.root->addComponent<Profile>();

  ui::label(parts.panel, "NameLabel", "PILOT NAME", ui::at(ui::anchor::Center, {0, 140}, {480, 30}), 20,
            {1, 1, 1, 0.7f});
  screen->inputField =
      ui::inputField(parts.panel, "Name", Profile::kDefaultName, ui::centered({480, 64}, {0, 96}), Profile::kNameLimit);

  const float viewWidth = kVisibleTiles * kTile + (kVisibleTiles - 1) * kSpacing;
  auto* scroll = ui::horizontalScroll(parts.panel, "Avatars", ui::centered({viewWidth, kTile}, {0, -36}), kSpacing);
  auto* content = &scroll->content->gameObject();
  auto* group = content->addComponent<ui::ToggleGroup>();
  // The sprite manager's avatars (decoded once at boot, the same pictures the top bar shows);
  // read from the folder only when the screen is built without one.
  const FMSpriteManager* sheets = FMSpriteManager::instance.get();
  const auto pictures = sheets ? sheets->AVATARS : eng::Resources::loadAll<eng::Sprite>("_SHEETS/Avatars");
  for (size_t i = 0; i < pictures.size(); ++i)
    screen->avatars.emplace_back(avatarTile(content, static_cast<int>(i), pictures[i], group));
  ui::fitContent(scroll);
  screen->scrollRect = scroll;
  screen->contentPanel = content;

  const float arrowX = viewWidth / 2 + 16 + 32;
  screen->leftButton = arrow(parts.panel, false, -arrowX, -36);
  screen->rightButton = arrow(parts.panel, true, arrowX, -36);
  screen->nextButton = menus::cornerButton(parts.panel, "Next", "NEXT", Corner::BottomRight);
  return parts.root;
}

}  // namespace content
