// UiSystem: lays out every canvas and routes the pointer to widgets.
//
// Runs in the world's afterLateUpdate (step 10 of the frame, world.h), after every update of
// the frame, so a screen shown in update is laid out and clickable in the same frame:
//   1. layout   each enabled root canvas for eng::Input::screenSize() (camera canvases for
//               their camera's rectangle)
//   2. pointer  with the pointer as the input applied it at the start of the frame:
//      - the hit under the pointer is the LAST raycast-target graphic in drawing order (canvas.h)
//        whose rectangle holds the point, inside every RectMask above it, on an active object
//        of an enabled canvas, not below a CanvasGroup that lets the pointer through;
//        the hit goes to the nearest Selectable on its object or above it (and to the nearest
//        ScrollRect for dragging);
//      - pointer down: an interactable hit selectable is pressed (Button::onPress); a click
//        anywhere else ends the edit of a focused InputField;
//      - moving further than dragThreshold pixels while down over a ScrollRect starts a drag:
//        the pressed selectable is released without a click;
//      - pointer up: the pressed selectable is released (Button::onRelease) and, if the hit
//        under the pointer is still that selectable and it is still interactable, clicked.
//      A down and an up posted between two frames make a click in that one frame.
//   Widget callbacks run after the walk, so a handler may hide or destroy anything.
//
// Between the two, focus.h's navigator moves the keyboard and gamepad focus, presses the focused
// widget and runs the top back action.
//
// Text typed into the window arrives through postText(); the focused InputField takes it in
// the next afterLateUpdate, together with Backspace and Enter from eng::Input.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/focus.h"
#include "engine/ui/graphic.h"

namespace eng::ui {

class Selectable;
class ScrollRect;
class InputField;

struct Hit {
  Graphic* graphic = nullptr;        // what the pointer is over, nullptr if nothing
  Selectable* selectable = nullptr;  // the nearest selectable on it or above it
  ScrollRect* scroll = nullptr;      // the nearest scroll view on it or above it
};

// One graphic to draw, in order, for the window's painter.
struct DrawItem {
  const Graphic* graphic;
  const Canvas* canvas;
  Color color;   // own colour x state tint x group alpha
  bool clipped;  // clip holds a screen rectangle (top-left origin)
  Rect clip;
};

class UiSystem : public Subsystem {
 public:
  static constexpr SubsystemOrder kFrameOrder = SubsystemOrder::Ui;
  explicit UiSystem(World& world) : m_world(world), m_navigation(world) {}

  void afterLateUpdate() override;
  void endOfFrame() override;

  void layout();                                         // step 1 and the state tints (the painter calls it too)
  Hit raycast(Vec2 screen) const;                        // as the pointer would hit at this point
  std::vector<Canvas*> canvases() const;                 // enabled root canvases in drawing order
  const std::vector<Canvas*>& drawOrder() const;         // the same without a copy, until the next call
  FocusNavigator& navigation() { return m_navigation; }  // keyboard and gamepad focus (focus.h)
  const FocusNavigator& navigation() const { return m_navigation; }
  void collectDrawItems(std::vector<DrawItem>& out) const;  // clears out first

  // Text typed into the window (UTF-8), for the focused field.
  void postText(std::string_view utf8) { m_typed += utf8; }
  void postBackspace() { ++m_backspaces; }  // a held Backspace's key repeats
  InputField* focusedField() const;
  bool wantsTextInput() const { return focusedField() != nullptr; }  // the window opens an IME
  void focus(InputField* f, bool notify = true);                     // nullptr ends the edit (onEndEdit if notify)

  Selectable* pressed() const;
  // The last selectable clicked and the frame it happened in (clickWidget checks it).
  Selectable* lastClicked() const;
  std::int64_t lastClickFrame() const { return m_lastClickFrame; }
  const void* lastClickedIdentity() const { return m_lastClickedRaw; }  // never dereferenced

  float dragThreshold = 10.0f;  // pixels the pointer moves before a drag starts

  // What the layout and the tints did, counted from the start (tests read the differences).
  std::uint64_t rectsPlaced() const { return m_rectsPlaced; }  // rectangles laid out
  std::uint64_t tintsSet() const { return m_tintsSet; }        // state tints that changed

  void onObjectReparented(GameObject& go) override;

  // Internal: canvases, rows and selectables register while enabled.
  void addCanvas(Canvas* c);
  void removeCanvas(Canvas* c);
  int nextCanvasSerial() { return ++m_canvasSerial; }
  void addRow(HorizontalLayoutGroup* r) { m_rows.push_back(r); }
  void removeRow(HorizontalLayoutGroup* r) { std::erase(m_rows, r); }
  void addSelectable(Selectable* s) { m_selectables.push_back(s); }
  void removeSelectable(Selectable* s) { std::erase(m_selectables, s); }
  void addGroup(CanvasGroup* g) { m_groups.push_back(g); }
  void removeGroup(CanvasGroup* g) { std::erase(m_groups, g); }

 private:
  void layoutCanvases();
  void routePointer();
  void routeKeys();
  void updateTints();
  void sortCanvases() const;

  mutable std::vector<Canvas*> m_sorted;    // enabled root canvases in drawing order
  mutable std::vector<char> m_roots;        // [i]: m_canvases[i] is a root canvas
  mutable std::uint64_t m_rootsEpoch = 0;   // the layout epoch m_roots is of; 0: stale
  mutable std::vector<int> m_sortedOrders;  // each sorted canvas's sortOrder when it was sorted
  mutable bool m_sortedKnown = false;       // m_sorted holds the same canvases as m_canvases' roots
  mutable std::uint64_t m_sortedStamp = 0;  // moves on whenever m_sorted is made again

  World& m_world;
  FocusNavigator m_navigation;
  std::vector<Ref<Canvas>> m_canvases;
  std::vector<HorizontalLayoutGroup*> m_rows;  // enabled on active objects (onDisable takes them out)
  std::vector<Selectable*> m_selectables;      // the same
  std::vector<CanvasGroup*> m_groups;          // the same
  std::uint64_t m_rectsPlaced = 0;
  std::uint64_t m_tintsSet = 0;
  int m_canvasSerial = 0;
  Ref<Selectable> m_pressed;
  Ref<Selectable> m_hovered;
  Ref<ScrollRect> m_dragCandidate;
  Ref<ScrollRect> m_dragging;
  Ref<InputField> m_focused;
  Ref<Selectable> m_lastClicked;
  const void* m_lastClickedRaw = nullptr;
  std::int64_t m_lastClickFrame = -1;
  Vec2 m_pressPosition{0.0f};
  Vec2 m_lastPointer{-1.0f};            // where the pointer was hit-tested last
  std::vector<Canvas*> m_lastCanvases;  // ... over these canvases
  std::uint64_t m_lastSortedStamp = 0;  // m_sortedStamp when they were compared with m_sorted
  std::string m_typed;
  int m_backspaces = 0;
};

// Clicks a widget the way a player would, for the scenario runner's `click PATH` and tests.
//
// Protocol: finds the selectable on `target` (or above it); refuses, with `error` set and
// nothing posted, when it is "hidden" (inactive, disabled, off every enabled canvas), "not
// interactable", "off screen", "clipped" (outside its scroll view) or "covered by <path>" (the
// pointer at its centre would hit another widget). Otherwise posts the pointer down at the
// centre of its rectangle on the screen, ticks one frame of frameDt, posts the pointer up at
// the same point and ticks one more frame; the click happens in that second frame. Returns
// false with "click not delivered" if the widget did not get it (a press handler hid it ...).
// The pointer is left resting at that point.
bool clickWidget(World& world, GameObject* target, std::string& error, float frameDt = 1.0f / 60.0f);

// The same checks without clicking: "" when a click would reach it.
std::string clickProblem(World& world, GameObject* target);

}  // namespace eng::ui
