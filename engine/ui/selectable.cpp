/*
 * Decides whether a widget may respond to input and which tint its state calls for. The UI system
 * sets the pressed, hovered and focused flags, and tintFor turns them into a colour. Enabling
 * registers the widget with that system, and disabling takes it out and resets its state.
 */
#include "engine/ui/selectable.h"

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

namespace eng::ui {

bool Selectable::isInteractable() const {
  if (!interactable || !isActiveAndEnabled()) return false;
  for (const RectTransform* r = getComponent<RectTransform>(); r; r = r->parentRect()) {
    if (CanvasGroup* g = r->parts().group) {
      if (!g->enabled()) continue;
      // A group's own lock is tested before ignoreParentGroups ends the climb, so that flag
      // shields only from groups higher up. A disabled group is passed over, flag included.
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) break;
    }
  }
  return true;
}

Graphic* Selectable::tintTarget() const {
  if (Graphic* g = targetGraphic.get()) return g;
  const RectTransform* rt = getComponent<RectTransform>();
  return rt ? rt->parts().graphic : getComponent<Graphic>();
}

Color Selectable::stateTint() const { return tintFor(isInteractable()); }

Color Selectable::tintFor(bool interactableNow) const {
  if (transition == Transition::None) return Color::white();
  if (!interactableNow) return colors.disabled;
  // The order is the priority: a pressed widget is usually hovered too and must show as pressed.
  if (m_pressed) return colors.pressed;
  if (m_hovered || m_focused) return colors.highlighted;
  return colors.normal;
}

void Selectable::awake() {
  if (!targetGraphic.get()) targetGraphic = getComponent<Graphic>();
}

void Selectable::onEnable() { world().subsystem<UiSystem>().addSelectable(this); }

void Selectable::onDisable() {
  if (auto* ui = world().findSubsystem<UiSystem>()) ui->removeSelectable(this);
  // Cleared so that a widget enabled again does not come back pressed or lit.
  m_pressed = false;
  m_hovered = false;
  m_focused = false;
  if (Graphic* g = tintTarget()) g->setTint(Color::white());
}

void Selectable::describe(nlohmann::ordered_json& out) const { out["interactable"] = interactable; }

}  // namespace eng::ui
