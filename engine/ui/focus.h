// Menus without a pointer: the keyboard and gamepad focus over the selectables, and the back
// action of a screen or popup.
//
// The UI system runs it every frame in its afterLateUpdate, after the canvases are laid out and
// before the pointer is routed:
//   - Candidates are the selectables the pointer could click right now: navigable,
//     interactable, and the hit at their rectangle's centre (so a popup's dim layer keeps the
//     focus out of the screens below it, as it keeps the pointer out).
//   - Arrows, the gamepad's d-pad and left stick move the focus to the nearest candidate in that
//     direction; Tab and Shift+Tab step through them in reading order, wrapping.
//   - Enter or the gamepad's A presses the focused widget as a click would (a field starts
//     its edit).
//   - Escape or the gamepad's B goes to the top back action: the highest canvas, in drawing
//     order, that holds an active BackAction or a candidate decides; if it has a BackAction,
//     that is run (its button pressed, or its handler called), otherwise nothing happens.
//     A key or button that game code has already taken this frame (Input::consumeKeyDown) is
//     not seen.
//   - With no focus yet, the first move focuses the highest canvas's firstSelected that is a
//     candidate (or the top canvas's first candidate in reading order). A focus that becomes unreachable because a
//     popup covered it is remembered and given back once the popup is gone.
//   - The mark is shown from the first key or gamepad move and hidden again when the pointer is
//     used; the window's painter draws it around the focused widget.
// While a text field is being edited its letters, Left and Right are its own; Tab, Up, Down and
// the gamepad end the edit and move on.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"

namespace eng {
class World;
}

namespace eng::ui {

class Selectable;
class Button;
class UiSystem;

// What the back key (Escape, gamepad B) does on this object's canvas: press `button` if it can
// be pressed, else run onBack if it has listeners.
class BackAction : public Component {
 public:
  Ref<Button> button;
  Event<> onBack;

  bool usable() const;  // active, and a pressable button or a listener
  void run();
};

class FocusNavigator {
 public:
  explicit FocusNavigator(World& world) : m_world(world) {}

  void update(UiSystem& ui);  // one frame of navigation (see the file's comment)

  Selectable* focused() const;
  bool markVisible() const { return m_visible && focused() != nullptr; }
  bool markRect(Rect& out) const;  // screen pixels of the focused widget, when the mark shows
  void setFocus(Selectable* s, bool showMark = true);
  void clear();

  const std::vector<Selectable*>& candidates(UiSystem& ui) const;  // in drawing order
  Color markColor{1.0f, 0.86f, 0.1f, 1.0f};
  Color markShadow{0.0f, 0.0f, 0.0f, 0.85f};

 private:
  enum class Move { None, Up, Down, Left, Right, Next, Previous };
  Move readMove();
  void move(UiSystem& ui, Move m);
  Selectable* pickDefault(UiSystem& ui, const std::vector<Selectable*>& cands);
  void submit(UiSystem& ui);
  void back(UiSystem& ui);

  World& m_world;
  Ref<Selectable> m_focused;
  std::vector<Ref<Selectable>> m_covered;  // focus taken away by a popup, newest last
  bool m_visible = false;
  Vec2 m_lastPointer{-1, -1};
  bool m_padMove = false;    // the last readMove() came from the gamepad
  bool m_stickHeld = false;  // the left stick is out of centre (one move per push)
  mutable std::vector<Selectable*> m_candidates;
  std::vector<Selectable*> m_onTop;
};

}  // namespace eng::ui
