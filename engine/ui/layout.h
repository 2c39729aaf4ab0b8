// Helpers that build widgets in one line each, so screen layouts read like their look.
//
//   auto* root = ui::canvas(world, "MainMenu", 10);
//   ui::panel(root, "Dim", ui::fill(), ui::theme().panel);
//   auto* play = ui::button(root, "Play", "PLAY", ui::at(ui::anchor::BottomRight, {-40, 40}, {240, 72}));
//   play->onClick.addListener([] { ... });
//
// A Place is anchors, pivot, anchored position and size in canvas units (reference 1280x720).
// The anchor presets put the pivot on the same corner or edge, so a position is the distance
// in from that corner: at(BottomRight, {-40, 40}, ...) is 40 units in from the bottom-right.
#pragma once

#include <string>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/toggle.h"

namespace eng::ui {

struct Anchors {
  Vec2 min, max, pivot;
};

namespace anchor {
inline constexpr Anchors TopLeft{{0, 1}, {0, 1}, {0, 1}};
inline constexpr Anchors Top{{0.5f, 1}, {0.5f, 1}, {0.5f, 1}};
inline constexpr Anchors TopRight{{1, 1}, {1, 1}, {1, 1}};
inline constexpr Anchors Left{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}};
inline constexpr Anchors Center{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
inline constexpr Anchors Right{{1, 0.5f}, {1, 0.5f}, {1, 0.5f}};
inline constexpr Anchors BottomLeft{{0, 0}, {0, 0}, {0, 0}};
inline constexpr Anchors Bottom{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}};
inline constexpr Anchors BottomRight{{1, 0}, {1, 0}, {1, 0}};
inline constexpr Anchors Stretch{{0, 0}, {1, 1}, {0.5f, 0.5f}};  // size is then the inset (negative = smaller)
inline constexpr Anchors StretchTop{{0, 1}, {1, 1}, {0.5f, 1}};  // full width along the top
inline constexpr Anchors StretchBottom{{0, 0}, {1, 0}, {0.5f, 0}};
inline constexpr Anchors StretchLeft{{0, 0}, {0, 1}, {0, 0.5f}};  // full height along the left
inline constexpr Anchors StretchRight{{1, 0}, {1, 1}, {1, 0.5f}};
}  // namespace anchor

struct Place {
  Anchors anchors = anchor::Center;
  Vec2 position{0.0f};
  Vec2 size{100.0f, 100.0f};  // sizeDelta
};
inline Place at(Anchors a, Vec2 position, Vec2 size) { return {a, position, size}; }
inline Place centered(Vec2 size, Vec2 position = {0, 0}) { return {anchor::Center, position, size}; }
inline Place fill(float inset = 0.0f) { return {anchor::Stretch, {0, 0}, {-2 * inset, -2 * inset}}; }

// The house look. Changeable once at start-up (the game sets its own yellow); widgets copy
// the values when they are built.
struct Theme {
  Color text = Color::white();
  Color highlight = Color::rgb255(247, 255, 0);  // the current choice, titles
  Color danger = Color::rgb255(230, 40, 40);
  Color panel{0.04f, 0.05f, 0.08f, 0.78f};  // dark translucent
  Color button{0.10f, 0.12f, 0.16f, 0.92f};
  Color buttonText = Color::white();
  float fontSize = 28.0f;
  float buttonFontSize = 30.0f;
  float minButtonHeight = 48.0f;  // thumb size at the 720 reference
};
Theme& theme();

// Plain objects.
GameObject* canvas(World& world, const std::string& name, int sortOrder = 0);       // overlay, scaled
GameObject* node(GameObject* parent, const std::string& name, const Place& place);  // an empty rect
void place(GameObject* go, const Place& p);

// Widgets; each returns its main component, whose gameObject() is the new object.
Image* panel(GameObject* parent, const std::string& name, const Place& p, Color color);
Image* image(GameObject* parent, const std::string& name, const Place& p, SpritePtr sprite,
             Color color = Color::white());
Text* label(GameObject* parent, const std::string& name, const std::string& text, const Place& p, float fontSize = 0,
            Color color = theme().text, TextAnchor align = TextAnchor::MiddleCenter);
// A button with a background Image (the target graphic) and, if text is not empty, a child
// Text named "Text" filling it. Its height is raised to the theme's thumb size.
Button* button(GameObject* parent, const std::string& name, const std::string& text, const Place& p);
Button* imageButton(GameObject* parent, const std::string& name, SpritePtr sprite, const Place& p);
// A tile with a background, a check mark child "Checkmark" (the highlight colour) and an
// optional label; joins `group` when given.
Toggle* toggle(GameObject* parent, const std::string& name, const std::string& text, const Place& p,
               ToggleGroup* group = nullptr);
// A text entry with children "Text" and "Placeholder".
InputField* inputField(GameObject* parent, const std::string& name, const std::string& placeholder, const Place& p,
                       int characterLimit = 0);
// A horizontal scroll view: children "Viewport" (RectMask) > "Content" (a HorizontalLayoutGroup
// with `spacing`, stretched to the viewport's height, left-aligned; its width set in code or
// with fitContent).
ScrollRect* horizontalScroll(GameObject* parent, const std::string& name, const Place& p, float spacing = 0);
void fitContent(ScrollRect* scroll);                     // content width = what its layout group needs
CanvasGroup* group(GameObject* go, float alpha = 1.0f);  // adds (or returns) the CanvasGroup

}  // namespace eng::ui
