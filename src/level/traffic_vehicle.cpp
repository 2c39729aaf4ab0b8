#include "src/level/traffic_vehicle.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "src/level/spline_path.h"

void AIObject::onBecameVisible() {
  eng::GameObject& go = gameObject();
  // A vehicle template brings its body switched off (made ahead); one that has none gets it now.
  auto* rb = go.getComponent<eng::Rigidbody>();
  if (rb && rb->enabled()) return;
  if (!rb) {
    rb = go.addComponent<eng::Rigidbody>();
    rb->setEnabled(false);
  }
  rb->setMass(kMass);
  rb->setInterpolate(true);
  rb->setCollisionDetection(eng::CollisionDetection::Continuous);
  // Carried by its road while it follows one; the follower lets it go when it is hit.
  if (auto* f = go.getComponent<SplineFollower>(); f && f->follow()) rb->setKinematic(true);
  rb->setEnabled(true);
  // Its colliders: the object's own and its children's (walked without a list, so that a first
  // sight allocates nothing).
  enableColliders(go);
}

void AIObject::enableColliders(eng::GameObject& go) {
  for (auto& c : go.components())
    if (auto* collider = dynamic_cast<eng::Collider*>(c.get())) collider->setEnabled(true);
  for (eng::Transform* child : go.transform().children()) enableColliders(child->gameObject());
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
