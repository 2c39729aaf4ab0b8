// Selectable: a widget the pointer can use (Button; Toggle, InputField build on it).
//
// The UI system sends it pointer events (ui_system.h has the routing): press when the pointer
// goes down over it, release when the pointer goes up wherever it is, click when that release
// happens over the same selectable. Only an interactable selectable hears them; one that is
// not interactable still catches the pointer through its graphics and so shields what lies
// below, as a greyed-out button on a panel should.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/graphic.h"

namespace eng::ui {

struct ColorBlock {
  Color normal{1.0f, 1.0f, 1.0f, 1.0f};
  Color highlighted{0.96f, 0.96f, 0.96f, 1.0f};  // the pointer is over it (desktop)
  Color pressed{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

enum class Transition { None, ColorTint };

class Selectable : public Component {
 public:
  bool interactable = true;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;  // tinted by state; the object's own graphic if unset
  bool navigable = true;       // reached by keyboard and gamepad focus (focus.h)

  // Own flag, enabled, active in the hierarchy and no CanvasGroup above saying otherwise.
  bool isInteractable() const;
  bool isPressed() const { return m_pressed; }
  bool isHighlighted() const { return m_hovered || m_focused; }
  Graphic* tintTarget() const;                // targetGraphic, else a Graphic on this object
  Color stateTint() const;                    // the colour block entry for the current state
  Color tintFor(bool interactableNow) const;  // the same, with isInteractable() already known

  // From the UI system.
  virtual void onPointerDown() {}
  virtual void onPointerUp() {}
  virtual void onPointerClick() {}
  void setPressed(bool on) { m_pressed = on; }
  void setHovered(bool on) { m_hovered = on; }
  void setFocused(bool on) { m_focused = on; }

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void describe(nlohmann::ordered_json& out) const override;

 private:
  bool m_pressed = false;
  bool m_hovered = false;
  bool m_focused = false;
};

class Button : public Selectable {
 public:
  Event<> onClick;    // pressed and released over the button
  Event<> onPress;    // pointer went down on it (hold buttons)
  Event<> onRelease;  // that pointer went up, anywhere, or a drag took it

  void onPointerDown() override { onPress.invoke(); }
  void onPointerUp() override { onRelease.invoke(); }
  void onPointerClick() override { onClick.invoke(); }
};

}  // namespace eng::ui
