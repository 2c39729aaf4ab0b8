// VehicleController: on each plane model. Holds the body still (kinematic) from the start of
// the scene until it is released: by start() after 2 s, or on its own 7 s after the scene
// started when `autoStartAI` is set (the game's planes carry the flag: nothing calls start()).
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class ParticleSystem;
class Rigidbody;
class Transform;
}  // namespace eng
class VehicleHealth;

class VehicleController : public eng::Component {
 public:
  eng::Ref<eng::Rigidbody> rigidbody;            // the first body on the object or below it
  eng::Ref<eng::Component> aeroplaneController;  // looked up and stored only (none on our planes)
  eng::Ref<VehicleHealth> vehicleHealth;
  // Carried for scene content; nothing here uses them.
  eng::Ref<eng::GameObject> vehicleMesh;
  eng::Ref<eng::ParticleSystem> explosion;
  std::vector<eng::Ref<eng::GameObject>> trails;
  eng::Ref<eng::GameObject> camPivot;
  bool autoStartAI = false;

  static constexpr float kAutoStartDelay = 7.0f;
  static constexpr float kStartDelay = 2.0f;

  void onFirstFrame() override;  // first run: look-ups, body held, the automatic release
  void start();                  // releases the body 2 s from now
  void resetPosition();          // local (0, current height, 6600), no rotation
  void takeHit(int times);
  void hasDied();  // health 0, body stopped

 private:
  void hold();
  void release();
};
