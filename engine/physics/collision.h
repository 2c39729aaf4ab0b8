// What a collision callback is told about the contact.
#pragma once

#include <span>

#include "engine/core/math.h"

namespace eng {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
  Vec3 point{0.0f};      // world position, halfway between the two surfaces
  Vec3 normal{0.0f};     // unit, pointing from the other collider towards this one
  float separation = 0;  // negative when the shapes overlap
};

// Passed to onCollisionEnter / onCollisionExit of the components on each side. Everything named
// "other" is the far side of the contact as seen by the receiving component.
struct Collision {
  Collider* collider = nullptr;            // the other collider
  Rigidbody* rigidbody = nullptr;          // the other collider's body; nullptr when it is static
  GameObject* gameObject = nullptr;        // the other body's object, or the other collider's object when static
  Collider* thisCollider = nullptr;        // the receiver's own collider in this contact
  std::span<const ContactPoint> contacts;  // this step's points; empty on exit; valid during the call only
  Vec3 relativeVelocity{0.0f};             // other's velocity minus this one's, before the step, m/s

  int contactCount() const { return static_cast<int>(contacts.size()); }
};

}  // namespace eng
