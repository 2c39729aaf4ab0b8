// Internal to the physics module: conversions between GLM and Bullet, and the collision groups.
#pragma once

#include <btBulletDynamicsCommon.h>

#include "engine/core/math.h"
#include "engine/physics/physics_types.h"

namespace eng::phys {

inline btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat toGlm(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform toBt(const Pose& p) { return btTransform(toBt(p.rotation), toBt(p.position)); }
inline Pose toPose(const btTransform& t) { return {toGlm(t.getOrigin()), toGlm(t.getRotation())}; }

inline Pose compose(const Pose& a, const Pose& b) {
  return {a.position + a.rotation * b.position, glm::normalize(a.rotation * b.rotation)};
}
inline Pose relative(const Pose& parent, const Pose& child) {
  const Quat inv = glm::inverse(parent.rotation);
  return {inv * (child.position - parent.position), glm::normalize(inv * child.rotation)};
}

// Collision groups. Bullet's default filter only lets a pair through when each side's group is
// in the other's mask, so the masks below are symmetric. They encode which pairs can produce an
// event at all: static scenery never meets static scenery or kinematic bodies, static triggers
// meet only bodies and the triggers that ride bodies.
enum Group : int {
  kDynamic = 1,
  kStatic = 2,
  kKinematic = 4,
  kStaticTrigger = 8,
  kRidingTrigger = 16,  // a trigger collider carried by a body (its own sensor object)
  kNothing = 64,        // a body with no solid collider: moves, touches nothing
};

constexpr int kAllGroups = kDynamic | kStatic | kKinematic | kStaticTrigger | kRidingTrigger;

constexpr int maskOf(int group) {
  switch (group) {
    case kDynamic:
      return kAllGroups;
    case kKinematic:
      return kDynamic | kStaticTrigger | kRidingTrigger;
    case kStatic:
      return kDynamic | kRidingTrigger;
    case kStaticTrigger:
      return kDynamic | kKinematic | kRidingTrigger;
    case kRidingTrigger:
      return kAllGroups;
    default:
      return 0;
  }
}

// What a Bullet object's user pointer holds.
enum ObjectKind : int { kColliderObject = 1, kBodyObject = 2 };

// Trigger contacts count when the shapes overlap; solid contacts a little earlier, since Bullet
// keeps resting contacts hovering around zero and a strict test would flicker enter/exit.
constexpr float kTriggerSlop = 0.0f;
constexpr float kCollisionSlop = 0.01f;

}  // namespace eng::phys
