// VehicleContainer: the game-play scene's object holding every plane model, in plane-table
// order; exactly the chosen one (Data.currentVehicleIndex) is shown. A scene object.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
}

class VehicleContainer : public eng::Component {
 public:
  static inline eng::Ref<VehicleContainer> instance;

  std::vector<eng::Ref<eng::GameObject>> vehicles;  // one per plane model, authored

  void awake() override;                          // registers, shows the chosen plane only
  eng::GameObject* getCurrentGameobject() const;  // nullptr when the index has no model
};
