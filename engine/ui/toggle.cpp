/*
 * Keeps a toggle's on state, its check mark and its listeners in step, and lets a group hold its
 * members to one choice. Changes to a toggle by click or code go through Toggle::set, which
 * consults the group and then raises the toggle's own event. The group switches the others off by
 * writing their state directly, so set's rule does not run for them.
 */
#include "engine/ui/toggle.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"

namespace eng::ui {

void Toggle::showGraphic() {
  if (Graphic* g = graphic.get())
    if (g->enabled() != m_isOn) g->setEnabled(m_isOn);
}

void Toggle::set(bool on, bool notify) {
  const bool before = m_isOn;
  // Written before the group is asked, so anyTogglesOn sees the new state. Switching off the only
  // one that is on finds none, turns it back on below, and raises no event since the state equals
  // before.
  m_isOn = on;
  ToggleGroup* g = m_group.get();
  if (g && g->enabled()) {
    // The one that is on in a group without switch-off stays on; turning one on turns the
    // others off.
    if (m_isOn || (!g->anyTogglesOn() && !g->allowSwitchOff)) {
      m_isOn = true;
      // The others go off, and their listeners hear it, before this toggle raises its own event.
      g->notifyOn(this, notify);
    }
  }
  showGraphic();
  if (notify && m_isOn != before) onValueChanged.invoke(m_isOn);
}

void Toggle::setIsOn(bool on) { set(on, true); }
void Toggle::setIsOnWithoutNotify(bool on) { set(on, false); }

void Toggle::setGroup(ToggleGroup* g) {
  // Leaving first means that setting the same group again moves the toggle to the end of its list.
  if (ToggleGroup* old = m_group.get()) old->remove(this);
  m_group = g;
  if (g) {
    g->add(this);
    if (m_isOn) g->notifyOn(this, true);
  }
}

void Toggle::onDestroy() {
  if (ToggleGroup* g = m_group.get()) g->remove(this);
}

void Toggle::describe(nlohmann::ordered_json& out) const {
  Selectable::describe(out);
  out["isOn"] = m_isOn;
}

bool ToggleGroup::anyTogglesOn() const { return activeToggle() != nullptr; }

Toggle* ToggleGroup::activeToggle() const {
  for (const auto& r : m_toggles)
    if (Toggle* t = r.get(); t && t->isOn()) return t;
  return nullptr;
}

void ToggleGroup::setAllTogglesOff() {
  for (const auto& r : m_toggles) {
    Toggle* t = r.get();
    if (!t || !t->m_isOn) continue;
    // Bypasses set, which would turn the last one back on in a group without allowSwitchOff.
    t->m_isOn = false;
    t->showGraphic();
    t->onValueChanged.invoke(false);
  }
}

std::vector<Toggle*> ToggleGroup::toggles() const {
  std::vector<Toggle*> out;
  for (const auto& r : m_toggles)
    if (Toggle* t = r.get()) out.push_back(t);
  return out;
}

void ToggleGroup::add(Toggle* t) {
  for (const auto& r : m_toggles)
    if (r.get() == t) return;
  m_toggles.push_back(t);
}

void ToggleGroup::remove(Toggle* t) {
  // Also sweeps out references whose toggle no longer exists.
  std::erase_if(m_toggles, [t](const Ref<Toggle>& r) { return r.get() == t || !r.get(); });
}

void ToggleGroup::notifyOn(Toggle* on, bool notify) {
  for (const auto& r : toggles()) {  // a copy: listeners may change the group
    Toggle* t = r;
    if (t == on || !t->m_isOn) continue;
    t->m_isOn = false;
    t->showGraphic();
    if (notify) t->onValueChanged.invoke(false);
  }
}

}  // namespace eng::ui
