// PhysicsWorld: the Bullet world behind every Rigidbody and Collider of one eng::World.
//
// Made on first use (world.subsystem<PhysicsWorld>(); the first collider or body does it).
//
// One physics step, fixedStep(dt), runs after every component's fixedUpdate (world.h):
//   1. changes     colliders and bodies enabled, disabled, re-homed, made triggers or solid,
//                  reshaped since the last step are applied to Bullet (compounds rebuilt)
//   2. sync in     game code's moves: every body whose Transform differs from its last synced
//                  pose (dynamic: teleported; kinematic: moved, so Bullet derives its velocity),
//                  every collider flagged `movable`, every collider that asked syncTransform()
//   3. step        Bullet steps once by exactly dt (no substeps, no interpolation of its own)
//   4. sync out    awake dynamic bodies write their pose into their Transform (previous and
//                  current pose kept for drawing); triggers riding a body follow it
//   5. sweep       bodies with continuous collision detection that moved further than their own
//                  size are swept from the previous to the current pose against triggers, so a
//                  plane at 1000 km/h (5.6 m a step) cannot cross a thin gate between two steps
//   6. derive      contact pairs are read from Bullet's manifolds per collider (a compound's
//                  children each count on their own), de-duplicated, diffed with the last step
//   7. deliver     in this order:
//                    trigger exits  (pairs that ended, and those of colliders taken out of the
//                                    world since the last step: disabled, hidden, destroyed)
//                    trigger enters
//                    trigger stays  (every pair inside this step, the one just entered included)
//                    collision exits
//                    collision enters
//                  Each pair once per step. Each event goes to the enabled components of the
//                  collider's object and, when the collider sits on a child of its body, of the
//                  body's object: first the side that sorts first, then the other. An event whose
//                  collider was taken out of the world by an earlier callback of the same step is
//                  dropped (an exit follows). Pending exits are also flushed in endOfFrame, so a
//                  destroyed collider's exits are delivered before it is freed.
//
// Which pairs produce what: a trigger pair needs one trigger and one side on a body, or a
// riding trigger (triggers on bodies see static solids too); kinematic bodies against static
// triggers count. A collision pair needs two solid colliders and at least one dynamic body.
// A pass through a trigger found only by the sweep gives enter and stay in that step and the
// exit in the next one. Sleeping bodies keep their pairs without re-testing them.
//
// Costs: static colliders are never visited per step (unless `movable`); per-step work grows
// with awake bodies and touching pairs. No heap allocation per step in steady state.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics_types.h"

class btDiscreteDynamicsWorld;
class btCollisionShape;

namespace eng {

class Collider;
class Rigidbody;

struct RaycastHit {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;   // the hit collider's body, nullptr when static
};

// Figures of the last step, for benchmarks and the debug overlay.
struct PhysicsStats {
  std::int64_t steps = 0;
  int bodies = 0;              // simulated rigid bodies
  int bodiesAwake = 0;
  int staticColliders = 0;
  int triggers = 0;            // static and riding
  int movableColliders = 0;
  int broadphasePairs = 0;     // AABB pairs Bullet keeps
  int manifolds = 0;
  int triggerPairs = 0;        // overlapping after this step
  int collisionPairs = 0;
  int sweeps = 0;              // collider sweeps run this step
  int events = 0;              // callbacks' worth of events delivered this step
  double syncMicros = 0;       // changes and sync in
  double bulletMicros = 0;     // Bullet's stepSimulation
  double deriveMicros = 0;     // sync out, sweeps, reading manifolds, diffing
  double deliverMicros = 0;    // game callbacks
};

class PhysicsWorld : public Subsystem {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  World& world() const { return m_world; }
  Vec3 gravity() const { return m_gravity; }
  void setGravity(const Vec3& g);                 // default (0, -9.81, 0)

  // Queries against the world as of the last step, with the changes made since applied first
  // (colliders added, removed, syncTransform(), teleports; a kinematic body or movable collider
  // moved through its Transform counts from the next step). direction need not be unit length;
  // maxDistance is along it in metres. Triggers are skipped unless asked for.
  bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
               LayerMask layerMask = kAllLayers, bool includeTriggers = false);
  bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
               LayerMask layerMask = kAllLayers, bool includeTriggers = false);
  bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance, RaycastHit& hit,
                  LayerMask layerMask = kAllLayers, bool includeTriggers = false);
  int overlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out,
                    LayerMask layerMask = kAllLayers, bool includeTriggers = false);   // clears out; returns its size

  const PhysicsStats& stats() const { return m_stats; }
  btDiscreteDynamicsWorld& bullet();              // for tests and benchmarks

  // Subsystem.
  void fixedStep(float dt) override;
  void endOfFrame() override;

  // Internal: called by Collider and Rigidbody.
  void colliderEnabled(Collider& c);
  void colliderDisabled(Collider& c);
  void colliderChanged(Collider& c);              // shape, trigger flag, material, pose: rebuild before the next step
  void colliderDestroyed(Collider& c);
  void setColliderMovable(Collider& c, bool on);
  void bodyEnabled(Rigidbody& rb);
  void bodyDisabled(Rigidbody& rb);
  void bodyChanged(Rigidbody& rb);                // kinematic flag or mass: rebuild before the next step
  void bodyDestroyed(Rigidbody& rb);
  void teleported(Rigidbody& rb);                 // setPosition/setRotation on a dynamic body
  void retireShape(btCollisionShape* shape);      // freed once nothing in Bullet can refer to it
  void applyChanges();                            // step 1 above; queries call it too

 private:
  struct Impl;
  int sweepBody(Rigidbody& rb);
  void moveRidingTriggers(Rigidbody& rb, const Pose& bodyPose, bool updateAabb);
  void queueCollider(Collider& c);
  void queueBody(Rigidbody& rb);
  void placeCollider(Collider& c);
  void rebuildBody(Rigidbody& rb);
  void removeOwnObject(Collider& c);
  void clearCompound(Rigidbody& rb);
  void ensureShape(Collider& c, bool convexOnly);
  void rehome(Collider& c, Rigidbody* home);
  Rigidbody* findHome(const Collider& c, const Rigidbody* excluding = nullptr) const;

  World& m_world;
  int m_stamp = 0;                                // counts steps; marks the Bullet objects tested in one
  int nextStamp() const { return m_stamp == 0x7fffffff ? 1 : m_stamp + 1; }
  Vec3 m_gravity{0.0f, -9.81f, 0.0f};
  PhysicsStats m_stats;
  std::unique_ptr<Impl> m;
};

}  // namespace eng
