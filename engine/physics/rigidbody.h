// Rigidbody: a body that Bullet moves (dynamic) or that game code moves (kinematic).
//
// Colliders on the body's object and on its children belong to it and form one compound shape
// (child offsets taken from the transforms when the body is built or a collider changes). A
// collider with no body above it is static. Adding a Rigidbody at run time re-homes the static
// colliders below it onto the body; removing or disabling it makes them static again.
//
// Units: metres, kilograms, seconds; angular velocity in radians per second about world axes
// (as Bullet keeps it), not degrees.
//
// Poses: a dynamic body's Transform is written from Bullet after every physics step. Moving the
// Transform of a body from game code (or calling setPosition/setRotation) teleports a dynamic
// body and moves a kinematic one before the next step, so that Bullet derives the kinematic
// body's velocity from the move and it pushes the dynamic bodies it meets. Bodies are
// compared with their last synced pose once per step; there are few of them.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_types.h"

class btRigidBody;
class btCompoundShape;
class btCollisionShape;

namespace eng {

class Collider;
class PhysicsWorld;
namespace phys {
class ContactTracker;
}

enum class ForceMode {
  Force,           // newtons, applied over the next step
  Acceleration,    // m/s², over the next step, ignores mass
  Impulse,         // N·s, at once
  VelocityChange,  // m/s, at once, ignores mass
};

enum class CollisionDetection {
  Discrete,    // contacts at the step's poses only
  Continuous,  // Bullet's swept-sphere CCD against solids, and a sweep against triggers
};

class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass() const { return m_mass; }
  void setMass(float kg);  // > 0; default 1
  bool isKinematic() const { return m_kinematic; }
  void setKinematic(bool on);  // switchable at run time
  bool useGravity() const { return m_useGravity; }
  void setUseGravity(bool on);  // cheap when unchanged (set every step by the flight model)

  Vec3 linearVelocity() const;            // m/s
  void setLinearVelocity(const Vec3& v);  // wakes the body; kept but ignored while kinematic
  Vec3 angularVelocity() const;           // rad/s, world axes
  void setAngularVelocity(const Vec3& w);
  void describe(nlohmann::ordered_json& out) const override;  // kinematic, mass, velocity

  float drag() const { return m_drag; }
  void setDrag(float d);  // 1/s: speed falls by drag × dt per step; default 0
  float angularDrag() const { return m_angularDrag; }
  void setAngularDrag(float d);  // 1/s; default 0.05

  // Pose of the body (its object's world pose).
  Vec3 position() const;
  Quat rotation() const;
  void setPosition(const Vec3& p);  // teleport (dynamic) / motion-state move (kinematic)
  void setRotation(const Quat& q);
  // Moves the body there as a jump, not a path, whether dynamic or kinematic: nothing is swept
  // along it, and a kinematic body takes no velocity from it (a car back at its road's start).
  void teleport(const Vec3& p, const Quat& q);

  // Drawing between physics steps: the pose before and after the last step.
  bool interpolate() const { return m_interpolate; }
  void setInterpolate(bool on);
  Pose previousPose() const { return m_prevPose; }
  Pose currentPose() const { return m_currPose; }
  Pose interpolatedPose(float alpha) const;  // alpha 0 = previous step, 1 = last step; the last pose when off

  CollisionDetection collisionDetection() const { return m_ccd; }
  void setCollisionDetection(CollisionDetection mode);

  bool sleepingAllowed() const { return m_sleepingAllowed; }
  void setSleepingAllowed(bool on);  // default true
  bool isSleeping() const;
  void wakeUp();

  // Forces and impulses (dynamic bodies only; kinematic ones ignore them).
  void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
  void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);  // N·m (or N·m·s)

  // Makes the Bullet body now (while the component may still be disabled), so that enabling it
  // later, in the middle of play, takes nothing from the heap: a car given its body when it is
  // first seen. Its colliders are prepared with Collider::prepare().
  void prepare();

  const std::vector<Collider*>& colliders() const { return m_colliders; }  // every live collider homed here
  btRigidBody* bulletBody() const { return m_body; }                       // nullptr until first enabled or prepared

  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld;
  friend class Collider;
  friend class phys::ContactTracker;

  void applySettings();  // pushes the fields into m_body
  bool ensureBuilt();    // in Bullet now (pending changes applied); false when kinematic or off
  void refreshDamping();
  bool simulated() const { return m_body != nullptr && m_inWorld; }
  // False only once worked out that no collider of it has a Bullet object of its own (a trigger).
  bool mayHaveRiders() const { return m_sweepAbove < 0 || m_hasRiders; }

  PhysicsWorld* m_physics = nullptr;
  float m_mass = 1.0f;
  bool m_kinematic = false;
  bool m_useGravity = true;
  float m_drag = 0.0f;
  float m_angularDrag = 0.05f;
  bool m_interpolate = false;
  CollisionDetection m_ccd = CollisionDetection::Discrete;
  bool m_sleepingAllowed = true;
  Vec3 m_pendingVelocity{0.0f};
  Vec3 m_pendingAngular{0.0f};

  // Bullet side (owned; built by PhysicsWorld).
  btRigidBody* m_body = nullptr;
  btCompoundShape* m_compound = nullptr;
  btCollisionShape* m_placeholder = nullptr;  // stands in for an empty compound
  bool m_inWorld = false;
  bool m_builtKinematic = false;  // as last added to Bullet
  bool m_everBuilt = false;       // added to Bullet at least once (a prepared body was not)
  bool m_shapeDirty = false;      // queued for a compound rebuild
  bool m_queued = false;
  bool m_awakeLastStep = false;
  bool m_teleported = false;  // setPosition/setRotation since the last step: no sweep across it
  bool m_boxStale = false;    // turned since the last step; its box (and its riders') not yet refreshed
  // Its riders still stand where the step began: Bullet moved it, and they are moved to
  // m_currPose only when something reads them (the next step, a query that sees triggers, a
  // rider's bounds, another body's sweep).
  bool m_ridersOwed = false;
  int m_serial;          // tells Bullet's filter which objects ride the same body
  int m_listIndex = -1;  // place in PhysicsWorld's body list

  std::vector<Collider*> m_colliders;         // homed here, solid and trigger
  std::vector<Collider*> m_compoundChildren;  // child i of m_compound
  Pose m_prevPose;
  Pose m_currPose;
  Pose m_sweepFrom;              // where this step's sweep starts (after any teleport)
  float m_sweepAbove = -1;       // a step shorter than this sweeps nothing; < 0: to be worked out
  bool m_hasRiders = true;       // carries triggers of its own (worked out with m_sweepAbove)
  Pose m_syncedPose;             // the Transform pose last exchanged with Bullet
  bool m_basisKept = false;      // Bullet's basis was made from m_syncedPose.rotation in a step's sync
  Vec3 m_preStepVelocity{0.0f};  // for Collision::relativeVelocity
};

}  // namespace eng
