// PlayerController: the player plane's link to the attempt. A scene object on the plane.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

class VehicleHealth;
class VehicleKitController;

class PlayerController : public eng::Component {
 public:
  static inline eng::Ref<PlayerController> instance;

  eng::Ref<VehicleKitController> rcc;  // a car-controller kit's vehicle, or none
  eng::Ref<VehicleHealth> vehicleHealth;
  bool canStart = false;  // set when the level's play starts

  void awake() override;
  void fixedUpdate() override;  // the kit's engine sound follows the music setting

  void start() { canStart = true; }
  void stop();     // hides the plane once its health is gone
  void respawn();  // a revival: back at the revive point
  void death();
};
