// PhysicsWorld: the Bullet world behind every Rigidbody and Collider of one eng::World.
//
// Made on first use (world.subsystem<PhysicsWorld>(); the first collider or body does it).
//
// One physics step, fixedStep(dt), runs after every component's fixedUpdate (world.h):
//   1. changes     colliders and bodies enabled, disabled, re-homed, made triggers or solid,
//                  reshaped or syncTransform()ed since the last step go into Bullet
//   2. sync in     game code's moves: every body whose Transform differs from its last synced
//                  pose (dynamic: teleported; kinematic: moved, so Bullet derives its velocity),
//                  every collider flagged `movable` whose Transform moved
//   3. step        Bullet steps once by exactly dt (no substeps, no interpolation of its own)
//   4. sync out    awake dynamic bodies write their pose into their Transform (previous and
//                  current pose kept for drawing); triggers riding a body follow it
//   5. sweep       bodies with continuous collision detection whose colliders moved further
//                  than half their own size are swept from the step's start to its end against
//                  triggers (and, for riding triggers, everything) that it was not inside
//                  already, so a plane at 1000 km/h (5.6 m a step) cannot cross a thin gate
//                  between two steps: one broadphase query per body for the box its colliders
//                  sweep through, then each collider cast against what that query found,
//                  except boxes, spheres and height grids that a cheap test shows its path
//                  cannot reach. A teleport cuts the sweep: the step starts where it landed
//   6. derive      contact pairs are read from Bullet's manifolds per collider (a compound's
//                  children each count on their own), merged with the sweeps, de-duplicated,
//                  diffed with the last step
//   7. deliver     in this order:
//                    trigger exits  (first those of colliders taken out of the world since the
//                                    last delivery: disabled, hidden, destroyed, or switched
//                                    between trigger and solid; then pairs that came apart)
//                    trigger enters
//                    trigger stays  (every pair inside this step, the one just entered included)
//                    collision exits
//                    collision enters
//                  Each pair once per step, pairs in a fixed order (by collider creation).
//                  Each event goes to the enabled components of the collider's object and,
//                  when the collider sits on a child of its body, of the body's object; the
//                  lower-numbered collider's side first. An enter or stay whose pair ended in an
//                  earlier callback of the same step (a collider was hidden) is dropped, and its
//                  exit follows only if its enter went out. Exits owed by colliders taken out
//                  between steps are also delivered in endOfFrame, before destroyed objects are
//                  freed; so an exit arrives by the next step at the latest.
//
// An exit whose other collider is no longer isActiveAndEnabled() means that collider was taken
// out of the world (its object hidden or destroyed), not that it moved out of the volume.
//
// Which pairs produce what: a trigger pair needs one trigger and at least one side on a body
// (a trigger riding a body also sees static solids; kinematic bodies against static triggers
// count; two triggers count). A collision pair needs two solid colliders and at least one
// dynamic body. A pass through a trigger found only by the sweep gives enter and stay in that
// step and the exit in the next one. Pairs of bodies that both sleep are kept without Bullet
// re-testing them.
//
// Costs: static colliders are never visited per step (unless `movable`, or in the one step
// after they were placed); per-step work grows with awake bodies and touching pairs. A step in
// which no pair begins or ends costs each pair only its being found again (where it was found
// last step), and its stays go out from last step's list. No heap allocation per step in steady
// state.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics_types.h"

class btDiscreteDynamicsWorld;
class btCollisionObject;
class btVector3;
class btCollisionShape;

namespace eng {

class Collider;
class Rigidbody;

struct RaycastHit {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the hit collider's body, nullptr when static
};

// Figures of the last step, for benchmarks and the debug overlay.
struct PhysicsStats {
  std::int64_t steps = 0;
  int bodies = 0;  // simulated rigid bodies
  int bodiesAwake = 0;
  int staticColliders = 0;
  int triggers = 0;  // static and riding
  int movableColliders = 0;
  int broadphasePairs = 0;  // AABB pairs Bullet keeps
  int manifolds = 0;
  int triggerPairs = 0;  // overlapping after this step
  int collisionPairs = 0;
  int containedPairs = 0;    // trigger pairs found inside a box or sphere trigger without Bullet's narrow phase
  int sweeps = 0;            // bodies swept this step (one broadphase query each)
  int events = 0;            // callbacks' worth of events delivered this step
  double syncMicros = 0;     // changes and sync in
  double bulletMicros = 0;   // Bullet's stepSimulation
  double deriveMicros = 0;   // sync out, sweeps, reading manifolds, diffing
  double deliverMicros = 0;  // game callbacks

  // Rays cast, all told, and of them those answered by Bullet's broadphase walk (see setFastRays).
  std::int64_t rays = 0, raysWalked = 0;
};

class PhysicsWorld : public Subsystem {
 public:
  static constexpr SubsystemOrder kFrameOrder = SubsystemOrder::Physics;
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  World& world() const { return m_world; }
  Vec3 gravity() const { return m_gravity; }
  void setGravity(const Vec3& g);  // default (0, -9.81, 0)

  // Queries against the world as of the last step, with the changes made since applied first
  // (colliders added, removed, syncTransform(), teleports; a kinematic body or movable collider
  // moved through its Transform counts from the next step). direction need not be unit length;
  // maxDistance is along it in metres. Triggers are skipped unless asked for.
  bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
               LayerMask layerMask = kAllLayers, bool includeTriggers = false);
  bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask layerMask = kAllLayers,
               bool includeTriggers = false);
  bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance, RaycastHit& hit,
                  LayerMask layerMask = kAllLayers, bool includeTriggers = false);
  int overlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out, LayerMask layerMask = kAllLayers,
                    bool includeTriggers = false);  // clears out; returns its size

  const PhysicsStats& stats() const { return m_stats; }
  btDiscreteDynamicsWorld& bullet();  // for tests and benchmarks
  // A pair of a box or sphere trigger and an object whose bounding box lies wholly inside it is
  // known to overlap without Bullet's narrow phase (on by default; tests compare with it off:
  // the events are the same).
  void setContainmentShortcut(bool on);
  // A sweep is not cast against a box, sphere or height grid that a cheap test shows its path
  // cannot reach, and takes its scenery from the list kept around the swept body's way instead
  // of a broadphase query per step (on by default; tests compare with it off: the events are
  // the same).
  void setSweepShortcut(bool on);
  // Steady contact pairs are found again and kept without the full diff of every step (on by
  // default; tests compare with it off: the events are the same).
  void setContactShortcuts(bool on);
  // A kinematic body moved without a turn keeps the basis Bullet was given for the same rotation
  // in the last step instead of having it built again, and the triggers riding a body Bullet
  // moved follow it only when read (see settleRiders) instead of after every step (on by
  // default; tests compare with it off: the poses, queries and events are the same, bit for bit).
  void setSyncShortcut(bool on);
  // Rays meet the scenery through columns kept over the static solids instead of Bullet's whole
  // broadphase walk (on by default; tests compare with it off: the hits are the same, bit for bit).
  void setFastRays(bool on);

  // Subsystem.
  void fixedStep(float dt) override;
  void endOfFrame() override;
  void onComponentAttached(Component& c) override;  // it may hear stays nobody heard

  // Internal: called by Collider and Rigidbody.
  void colliderEnabled(Collider& c);
  void colliderDisabled(Collider& c);
  void colliderChanged(Collider& c);  // shape, trigger flag, material, pose: rebuild before the next step
  void colliderDestroyed(Collider& c);
  void setColliderMovable(Collider& c, bool on);
  void bodyEnabled(Rigidbody& rb);
  void bodyDisabled(Rigidbody& rb);
  void bodyChanged(Rigidbody& rb);  // kinematic flag or mass: rebuild before the next step
  void bodyDestroyed(Rigidbody& rb);
  void prepareBody(Rigidbody& rb);
  void prepareCollider(Collider& c);
  // setPosition/setRotation on a dynamic body. A turn alone (the flight model's, every step)
  // leaves the body's box to the next step's own refresh, or to the next query before it.
  void teleported(Rigidbody& rb, bool turnOnly = false);
  void retireShape(btCollisionShape* shape);  // freed once nothing in Bullet can refer to it
  void applyChanges();                        // step 1 above; queries call it too
  // Puts the triggers riding the bodies Bullet moved in the last step where their bodies now
  // are. Whatever reads those triggers between steps calls it first: queries that see triggers,
  // a rider's bounds. Solids and the queries that skip triggers never need it.
  void settleRiders();

 private:
  struct Impl;
  int sweepBody(Rigidbody& rb);
  void gatherSweepCandidates(const Rigidbody& rb, const btVector3& boxMin, const btVector3& boxMax, float moved);
  void moveRidingTriggers(Rigidbody& rb, const Pose& bodyPose, bool updateAabb);
  void oweRiders(Rigidbody& rb);
  void forgetOwedRiders(Rigidbody& rb);
  void refreshColliderInfo(Rigidbody& rb);
  void refreshStaleBoxes();  // boxes of bodies turned since the last step, for a query
  void queueCollider(Collider& c);
  void queueBody(Rigidbody& rb);
  void placeCollider(Collider& c);
  void rebuildBody(Rigidbody& rb);
  void removeOwnObject(Collider& c);
  void addScenery(btCollisionObject* o, int group, int mask);
  void removeScenery(btCollisionObject* o);
  void clearCompound(Rigidbody& rb);
  void ensureShape(Collider& c, bool convexOnly);
  void makeBody(Rigidbody& rb);
  void warmUp();
  void keepRoom();
  void rehome(Collider& c, Rigidbody* home);
  Rigidbody* findHome(const Collider& c, const Rigidbody* excluding = nullptr) const;

  World& m_world;
  int m_stamp = 0;  // counts steps; marks the Bullet objects tested in one
  int nextStamp() const { return m_stamp == 0x7fffffff ? 1 : m_stamp + 1; }
  Vec3 m_gravity{0.0f, -9.81f, 0.0f};
  PhysicsStats m_stats;
  std::unique_ptr<Impl> m;
};

}  // namespace eng
