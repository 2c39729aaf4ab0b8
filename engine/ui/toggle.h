// Toggle (a check box or a choice tile) and ToggleGroup (one toggle on at a time).
#pragma once

#include <vector>

#include "engine/ui/selectable.h"

namespace eng::ui {

class ToggleGroup;

class Toggle : public Selectable {
 public:
  Event<bool> onValueChanged;
  Ref<Graphic> graphic;  // the check mark: enabled exactly while on

  bool isOn() const { return m_isOn; }
  void setIsOn(bool on);  // raises onValueChanged when it changes
  void setIsOnWithoutNotify(bool on);
  ToggleGroup* group() const { return m_group.get(); }
  void setGroup(ToggleGroup* g);  // an on toggle joining a group turns the others off

  void onPointerClick() override { setIsOn(!m_isOn); }
  void onDestroy() override;
  void describe(nlohmann::ordered_json& out) const override;

 private:
  friend class ToggleGroup;
  void set(bool on, bool notify);
  void showGraphic();

  bool m_isOn = false;
  Ref<ToggleGroup> m_group;
};

// Unless allowSwitchOff, the toggle that is on stays on when clicked or switched off in code:
// a choice always has an answer.
class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  bool anyTogglesOn() const;
  Toggle* activeToggle() const;          // the first toggle that is on, nullptr if none
  void setAllTogglesOff();               // even without allowSwitchOff (a reset in code)
  std::vector<Toggle*> toggles() const;  // in the order they joined

 private:
  friend class Toggle;
  void add(Toggle* t);
  void remove(Toggle* t);
  void notifyOn(Toggle* t, bool notify);  // every other toggle goes off
  std::vector<Ref<Toggle>> m_toggles;
};

}  // namespace eng::ui
