// The components of one traffic vehicle.
//
// AIObject, on the vehicle's visible model: the first time any camera sees the model the
// vehicle becomes physical (a 900 kg body, interpolated, with continuous collision detection,
// and its colliders switched on); when no camera sees it any more it is hidden for good. Until
// it is first seen a vehicle has no body and no collider in the physics world, so a road full
// of traffic out of sight costs its path following and its visibility test alone.
//
// AICollision, on the vehicle's body: the player plane knocks the vehicle off its road (the
// follower is switched off and the vehicle hidden 7 seconds later, one clean-up per contact);
// a vehicle that hits an object tagged "AI" with no path follower at all (a parked car) makes
// that object vanish. Traffic never damages the plane.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

class AIObject : public eng::Component {
 public:
  static constexpr float kMass = 900.0f;

  void onBecameVisible() override;
  void onBecameInvisible() override;

 private:
  static void enableColliders(eng::GameObject& go);
};

class AICollision : public eng::Component {
 public:
  static constexpr float kCleanUpDelay = 7.0f;

  void onCollisionEnter(const eng::Collision& c) override;
  eng::Routine cleanUp();  // after 7 seconds, hide this vehicle
};
