// VehicleHealth: the player plane's hit points and its two deaths (a crash, a landmine), which
// share one lock so that however many deadly contacts arrive, the plane dies once.
//
// Timeline of a death from the contact: 0 s lock; 1 s explosion (detached, so it stays where
// the plane was), GameController.wasted(), plane hidden; 2 s explosion hidden, lock cleared.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class ParticleSystem;
}

class VehicleHealth : public eng::Component {
 public:
  static constexpr float maxTilt = 0.5f;  // the tilt 20 hits reach; declared, not enforced

  eng::Ref<eng::ParticleSystem> explosion;  // a child of the plane; its object carries the sound
  std::int32_t health = 100;
  std::int32_t damage = 5;  // hit points lost per hit
  float tiltCut = 0.025f;   // tilt added per hit
  float totalTilt = 0;
  bool isAutoDestructing = false;
  bool deathLock = false;  // a death is in progress

  void takeHit(int times);
  void slowAutoDestruct();  // one point every 0.5 s until a death ends it
  void oneDamage() { takeHit(1); }
  void death();  // crash
  void landmineDeath();
  void revive();  // puts the plane back at the course's revive point

 private:
  eng::Routine deathRoutine();

  eng::Vec3 m_explosionLocalPosition{0.0f};  // the explosion's place on the plane, for a revival
  eng::Quat m_explosionLocalRotation{1, 0, 0, 0};
};

// Runs the end of a death on the detached explosion's object, which stays active while the
// plane's own object (and every routine on it) is hidden.
class ExplosionCleanup : public eng::Component {
 public:
  void run(VehicleHealth& health);

 private:
  eng::Routine cleanup(eng::Ref<VehicleHealth> health);
};
