// Radar: switches the level's radar display on and off. The drawing itself (markers, range,
// rotation) is a navigation component among the radar object's children; this component only
// shows its canvas and enables that component. A scene object.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
}

class Radar : public eng::Component {
 public:
  static inline eng::Ref<Radar> instance;

  eng::Ref<eng::GameObject> canvas;     // the radar's screen canvas, authored
  eng::Ref<eng::Component> navigation;  // the drawing component, authored (may be none)

  void awake() override;  // registers, then stop()
  void start();
  void stop();
  bool isOn() const { return m_on; }
  void describe(nlohmann::ordered_json& out) const override;

 private:
  bool m_on = false;
};
