#include "src/level/traffic_vehicle.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "src/level/spline_path.h"

void AIObject::onBecameVisible() {
  eng::GameObject& go = gameObject();
  if (go.getComponent<eng::Rigidbody>()) return;
  auto* rb = go.addComponent<eng::Rigidbody>();
  rb->setMass(kMass);
  rb->setInterpolate(true);
  rb->setCollisionDetection(eng::CollisionDetection::Continuous);
  // Carried by its road while it follows one; the follower lets it go when it is hit.
  if (auto* f = go.getComponent<SplineFollower>(); f && f->follow()) rb->setKinematic(true);
  std::vector<eng::Collider*> colliders;
  go.getComponentsInChildren(colliders, true);
  for (eng::Collider* c : colliders) c->setEnabled(true);
}

void AIObject::onBecameInvisible() {
  if (gameObject().activeSelf()) gameObject().setActive(false);
}

void AICollision::onCollisionEnter(const eng::Collision& c) {
  eng::GameObject* other = c.gameObject;
  if (!other) return;
  if (other->compareTag("Player")) {
    if (auto* f = getComponent<SplineFollower>()) f->setFollow(false);
    if (gameObject().activeInHierarchy()) startRoutine(cleanUp());
  }
  // A traffic vehicle whose follower was only switched off still carries one: only objects that
  // never had one (parked cars) vanish.
  if (other->compareTag("AI") && !other->getComponent<SplineFollower>()) other->setActive(false);
}

eng::Routine AICollision::cleanUp() {
  co_await eng::seconds(kCleanUpDelay);
  gameObject().setActive(false);
}
