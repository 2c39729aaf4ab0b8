// PhysicsWorld: the step (sync in, Bullet, sync out, sweeps, contacts) and the change queues.
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/game_object.h"
#include "engine/physics/bullet_memory.h"
#include "engine/physics/collider.h"
#include "engine/physics/grid_shape.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody.h"

namespace eng {
namespace {

using Clock = std::chrono::steady_clock;
double micros(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::micro>(b - a).count();
}

// Collects every trigger a moving collider passes between its previous and current pose.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  SweepCallback(phys::ContactTracker& t, Collider& c, int body) : tracker(t), self(c), bodySerial(body) {}
  // The same test as Bullet's sweep makes of each object its broadphase finds.
  bool wants(const btCollisionObject* o) const {
    const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    if (!proxy || !ConvexResultCallback::needsCollision(const_cast<btBroadphaseProxy*>(proxy))) return false;
    return o->getUserIndex2() != bodySerial;
  }
  // A trigger it was already inside (a play-area volume) needs no sweep: the poses at both ends
  // of the step say whether it is still inside.
  bool insideAlready(const btCollisionObject* o) const {
    return o->getUserIndex() == phys::kColliderObject &&
           tracker.touchedLastStep(self, *static_cast<const Collider*>(o->getUserPointer()));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    if (Collider* other = phys::ContactTracker::colliderOf(r.m_hitCollisionObject, child))
      if (other != &self) tracker.addSweepHit(self, *other);
    return m_closestHitFraction;  // keep going: every trigger on the way counts
  }
  phys::ContactTracker& tracker;
  Collider& self;
  int bodySerial;
};

// The scenery (static, not movable) whose box meets a box, while there is room kept for it.
struct SceneryQuery : btBroadphaseAabbCallback {
  explicit SceneryQuery(std::vector<btCollisionObject*>& o) : out(o) {}
  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!o->isStaticObject()) return true;
    if (o->getUserIndex() == phys::kColliderObject && static_cast<const Collider*>(o->getUserPointer())->movable())
      return true;
    if (out.size() == out.capacity()) {
      full = true;
      return false;
    }
    out.push_back(o);
    return true;
  }
  std::vector<btCollisionObject*>& out;
  bool full = false;
};

// Every object whose box meets a box.
struct BoxQuery : btBroadphaseAabbCallback {
  explicit BoxQuery(std::vector<btCollisionObject*>& o) : out(o) {}
  bool process(const btBroadphaseProxy* proxy) override {
    out.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
  std::vector<btCollisionObject*>& out;
};

// How many steps' worth of a swept body's last step its kept scenery reaches ahead of it.
constexpr btScalar kSweepStepsAhead = 8.0f;

// Whether an object's box in the broadphase tree meets a box: the test Bullet's box query makes.
bool leafMeets(const btCollisionObject* o, const btDbvtVolume& box) {
  const auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
  return proxy && Intersect(proxy->leaf->volume, box);
}

// How far below its origin a cast shape can reach anywhere along a cast from `from` to `to`, in the
// frame `frame` turns world directions into (a height grid's). A box: its lowest corner at the
// start, plus what the cast's turn can add (Bullet turns it along the shortest arc, and no point
// of it moves further than its reach times the angle), never more than its reach. Other shapes:
// their reach.
btScalar reachDown(const btConvexShape& shape, const btMatrix3x3& frame, const btTransform& from, const btTransform& to,
                   btScalar reach) {
  if (shape.getShapeType() != BOX_SHAPE_PROXYTYPE) return reach;
  const btVector3 e = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
  const btVector3 up = (frame * from.getBasis()).getRow(1);
  const btScalar down = std::abs(up.x()) * e.x() + std::abs(up.y()) * e.y() + std::abs(up.z()) * e.z();
  btVector3 axis;
  btScalar angle;
  btTransformUtil::calculateDiffAxisAngle(from, to, axis, angle);
  return std::min(reach, down + reach * std::abs(angle));
}

// Whether a collider lying within `reach` of its origin, while that origin moves straight from
// `from` to `to` (as Bullet's cast moves it), cannot meet an object of the world, by a cheap test
// that never says so wrongly: then the cast is not made.
//  - a box: the box the path sweeps through, in the box's own frame, misses the box (a tilted
//    gate's world box is much larger than the gate);
//  - a sphere: the path never comes within the sphere's radius plus `reach` of its centre;
//  - a height grid: every grid point of the cells under the swept box lies lower than that box.
//    Bullet's cast meets only the triangles of those cells, each within its corners' heights
//    (a plane flying over the ground). A box reaches down only as far as its lowest corner
//    (see reachDown), so a wide flat sensor close over the ground is not cast either.
// Each keeps a clearance beyond both shapes' margins.
bool outOfReach(const btCollisionObject& o, const btConvexShape& cast, const btTransform& from, const btTransform& to,
                btScalar reach) {
  constexpr btScalar kClearance = 0.1f;  // metres
  const btCollisionShape* shape = o.getCollisionShape();
  const int type = shape->getShapeType();
  if (type == SPHERE_SHAPE_PROXYTYPE) {
    const btVector3& c = o.getWorldTransform().getOrigin();
    const btVector3& p = from.getOrigin();
    const btVector3 d = to.getOrigin() - p;
    const btScalar len2 = d.length2();
    const btScalar t = len2 > 0 ? btClamped((c - p).dot(d) / len2, btScalar(0), btScalar(1)) : btScalar(0);
    const btScalar r = static_cast<const btSphereShape*>(shape)->getRadius() + reach + kClearance;
    return (p + d * t - c).length2() > r * r;
  }
  if (type != BOX_SHAPE_PROXYTYPE && type != TERRAIN_SHAPE_PROXYTYPE) return false;
  const btTransform toLocal = o.getWorldTransform().inverse();
  const btVector3 a = toLocal * from.getOrigin(), b = toLocal * to.getOrigin();
  btVector3 lo = a, hi = a;
  lo.setMin(b);
  hi.setMax(b);
  const btVector3 r(reach + kClearance, reach + kClearance, reach + kClearance);
  lo -= r;
  hi += r;
  if (type == TERRAIN_SHAPE_PROXYTYPE)
    lo.setY(std::min(a.y(), b.y()) - reachDown(cast, toLocal.getBasis(), from, to, reach) - kClearance);
  if (type == BOX_SHAPE_PROXYTYPE) {
    const btVector3 e = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    for (int i = 0; i < 3; ++i)
      if (lo[i] > e[i] || hi[i] < -e[i]) return true;
    return false;
  }
  const auto* grid = static_cast<const phys::GridShape*>(shape);
  return grid->highestIn(lo, hi) + grid->getMargin() < lo.y();
}

}  // namespace

Pose phys::worldPose(const Transform& t) { return {t.position(), t.rotation()}; }

Pose phys::colliderPose(const Collider& c, const Pose& objectPose, const Vec3& scale) {
  return {objectPose.position + objectPose.rotation * (c.shapeCenter() * scale), objectPose.rotation};
}

PhysicsWorld::PhysicsWorld(World& world) : m_world(world), m(std::make_unique<Impl>()) {
  (void)phys::bulletMemoryPooled();  // links Bullet's free lists in (installed before main)
  m->world.setGravity(phys::toBt(m_gravity));
  // Only objects that moved get new bounding boxes: static scenery is never revisited.
  m->world.setForceUpdateAllAabbs(false);
  // A moving object's box in Bullet's broadphase tree reaches ahead of it by its own half size
  // along the way it went, so a car or the plane leaves its box every few steps rather than
  // every step (each time, the tree is searched for its new pairs). The pairs only decide what
  // the narrow phase looks at: contacts and triggers are the same.
  m->broadphase.setVelocityPrediction(1.0f);
  m->world.getPairCache()->setOverlapFilterCallback(&m->filter);
  m->bodies.reserve(128);
  m->toSweep.reserve(128);
  m->movedStatics.reserve(32);
  m->scratch.reserve(64);
  // A loaded scene's colliders and bodies are placed in Bullet as the load finishes, so that the
  // first step of a level does only a step's work. What later code adds or changes is queued
  // and placed at the next step (or query) as always.
  world.addSceneLoadedListener([this](const std::string&) { applyChanges(); });
}

PhysicsWorld::~PhysicsWorld() {
  // Components are gone by now (World destroys objects before subsystems); free what is left.
  for (btCollisionShape* s : m->graveyard) delete s;
  m->graveyard.clear();
}

btDiscreteDynamicsWorld& PhysicsWorld::bullet() { return m->world; }
void PhysicsWorld::setContainmentShortcut(bool on) { m->dispatcher.containmentShortcut = on; }
void PhysicsWorld::setSweepShortcut(bool on) { m->sweepShortcut = on; }
void PhysicsWorld::setContactShortcuts(bool on) { m->tracker.setShortcuts(on); }
void PhysicsWorld::setSyncShortcut(bool on) { m->syncShortcut = on; }

void PhysicsDispatcher::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                     const btDispatcherInfo& info) {
  auto& self = static_cast<PhysicsDispatcher&>(dispatcher);
  const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (self.containmentShortcut && (!o0->hasContactResponse() || !o1->hasContactResponse()) &&
      dispatcher.needsCollision(o0, o1)) {
    if (!o0->hasContactResponse() && phys::ContactTracker::contains(*o0, *o1)) {
      self.tracker->addContained(o0, o1);
      return;
    }
    if (!o1->hasContactResponse() && phys::ContactTracker::contains(*o1, *o0)) {
      self.tracker->addContained(o1, o0);
      return;
    }
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

void PhysicsWorld::setGravity(const Vec3& g) {
  m_gravity = g;
  m->world.setGravity(phys::toBt(g));
  for (Rigidbody* rb : m->bodies) rb->applySettings();
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::fixedStep(float dt) {
  const auto t0 = Clock::now();
  applyChanges();
  m_stamp = nextStamp();

  // Sync in: game code's moves since the last step.
  for (Rigidbody* rb : m->bodies) {
    btRigidBody* b = rb->m_body;
    rb->m_prevPose = rb->m_currPose;
    rb->m_sweepFrom = rb->m_currPose;
    const Pose pose = phys::worldPose(rb->transform());
    // A teleport is not a path: nothing is swept along it. Drawing still blends from the last
    // pose, so that a body turned by code every step (the flight model) turns smoothly.
    if (rb->m_teleported) {
      rb->m_sweepFrom = pose;
      rb->m_teleported = false;
    } else if (pose != rb->m_syncedPose) {
      // A kinematic body moved without turning (a car on a straight) keeps the basis it was
      // given from the same rotation last time: only its origin changes.
      const bool sameTurn = m->syncShortcut && rb->m_kinematic && rb->m_basisKept &&
                            std::memcmp(&pose.rotation, &rb->m_syncedPose.rotation, sizeof(Quat)) == 0;
      const btTransform x =
          sameTurn ? btTransform(b->getWorldTransform().getBasis(), phys::toBt(pose.position)) : phys::toBt(pose);
      b->setWorldTransform(x);
      rb->m_basisKept = rb->m_kinematic;
      if (!rb->m_kinematic) {
        b->setInterpolationWorldTransform(x);
        b->activate();
        rb->m_sweepFrom = pose;
      }
      rb->m_syncedPose = pose;
      // Bullet gives the triggers riding it new boxes in this step (they are awake with it).
      if (rb->mayHaveRiders()) moveRidingTriggers(*rb, pose, false);
    } else if (rb->m_ridersOwed) {
      moveRidingTriggers(*rb, rb->m_currPose, false);  // where the last step left the body
    }
    rb->m_preStepVelocity = phys::toGlm(b->getLinearVelocity());
    // A turned body's box is refreshed by Bullet in this step if it is awake (it was woken when
    // turned); one put to sleep since gets its boxes here.
    if (rb->m_boxStale) {
      rb->m_boxStale = false;
      if (!b->isActive() && rb->m_inWorld) {
        m->world.updateSingleAabb(b);
        for (Collider* c : rb->m_colliders)
          if (c->m_object) m->world.updateSingleAabb(c->m_object);
      }
    }
    // Mark what Bullet will test this step; a woken body wakes the triggers riding it.
    if (b->isActive()) {
      b->setUserIndex3(m_stamp);
      if (rb->mayHaveRiders()) {
        for (Collider* c : rb->m_colliders) {
          if (!c->m_object) continue;
          if (!c->m_object->isActive()) c->m_object->forceActivationState(ACTIVE_TAG);
          c->m_object->setUserIndex3(m_stamp);
        }
      }
    }
  }
  for (Collider* c : m->movable) {
    if (c->m_body || !c->m_object) continue;
    const Pose pose = phys::worldPose(c->transform());
    if (pose == c->m_syncedPose) continue;
    c->m_syncedPose = pose;
    c->m_object->setWorldTransform(phys::toBt(phys::colliderPose(*c, pose, c->m_builtScale)));
    // Awake for this step, so that Bullet tests it against sleeping bodies too.
    c->m_object->forceActivationState(ACTIVE_TAG);
    c->m_object->setUserIndex3(m_stamp);
    m->world.updateSingleAabb(c->m_object);
    m->movedStatics.push_back(c->m_object);
  }
  m->staleBoxes = false;
  const auto t1 = Clock::now();

  m->world.stepSimulation(dt, 0, dt);
  const auto t2 = Clock::now();

  // Sync out: awake dynamic bodies write their pose back. Continuous bodies that may have
  // passed a trigger are noted for the sweeps; a body that moved clearly less than its least
  // swept half size (a car) sweeps nothing, the rest let sweepBody decide.
  int awake = 0;
  std::vector<Rigidbody*>& toSweep = m->toSweep;
  toSweep.clear();
  for (Rigidbody* rb : m->bodies) {
    btRigidBody* b = rb->m_body;
    const bool active = b->isActive();
    if (rb->m_kinematic) {
      rb->m_currPose = rb->m_syncedPose;
      ++awake;
    } else if (active) {
      const Pose p = phys::toPose(b->getWorldTransform());
      Transform& t = rb->transform();
      t.setPosition(p.position);
      t.setRotation(p.rotation);
      rb->m_syncedPose = phys::worldPose(t);  // as the transform holds it, rounding included
      rb->m_basisKept = false;                // Bullet's basis, not one made from that rotation
      rb->m_currPose = p;
      // Its riders follow when read: game code turning the body before the next step (the
      // flight model, every step) would move them again at once.
      if (m->syncShortcut)
        oweRiders(*rb);
      else
        moveRidingTriggers(*rb, p, false);
      ++awake;
    }
    if (active != rb->m_awakeLastStep) {
      rb->m_awakeLastStep = active;
      for (Collider* c : rb->m_colliders)
        if (c->m_object)
          c->m_object->forceActivationState(
              active ? (rb->m_kinematic || !rb->m_sleepingAllowed ? DISABLE_DEACTIVATION : ACTIVE_TAG)
                     : ISLAND_SLEEPING);
    }
    if (rb->m_ccd == CollisionDetection::Continuous) {
      const float below = 0.999f * rb->m_sweepAbove;
      const Vec3 d = rb->m_currPose.position - rb->m_sweepFrom.position;
      if (below <= 0 || glm::dot(d, d) >= below * below) toSweep.push_back(rb);
    }
  }
  for (btCollisionObject* o : m->movedStatics) o->forceActivationState(ISLAND_SLEEPING);
  m->movedStatics.clear();

  // Contacts.
  m->tracker.beginStep(m_stamp);
  int sweeps = 0;
  for (Rigidbody* rb : toSweep) {
    // The sweep is cast against the triggers other bodies carry, where they are now.
    if (m->ridersOwed > (rb->m_ridersOwed ? 1 : 0)) settleRiders();
    sweeps += sweepBody(*rb);
  }
  m->tracker.readManifolds(m->dispatcher);
  m->tracker.finishStep(m_stats);
  const auto t3 = Clock::now();

  m->tracker.deliver(m_stats);
  const auto t4 = Clock::now();

  ++m_stats.steps;
  m_stats.bodies = static_cast<int>(m->bodies.size());
  m_stats.bodiesAwake = awake;
  m_stats.movableColliders = static_cast<int>(m->movable.size());
  m_stats.broadphasePairs = m->world.getPairCache()->getNumOverlappingPairs();
  m_stats.manifolds = m->dispatcher.getNumManifolds();
  m_stats.sweeps = sweeps;
  m_stats.syncMicros = micros(t0, t1);
  m_stats.bulletMicros = micros(t1, t2);
  m_stats.deriveMicros = micros(t2, t3);
  m_stats.deliverMicros = micros(t3, t4);
}

int PhysicsWorld::sweepBody(Rigidbody& rb) {
  const Vec3 from = rb.m_sweepFrom.position, to = rb.m_currPose.position;
  const float moved = glm::length(to - from);
  // A collider that moved less than half its own size overlaps, at one of the two poses,
  // anything it passed; only faster ones can skip a trigger. The least such half size of the
  // body's colliders is kept until its colliders change, so that a slow body (a car) stops here.
  refreshColliderInfo(rb);
  if (moved <= rb.m_sweepAbove) return 0;
  // The body's swept colliders lie,
  // all along the step, within `reach` of the body's origin moving straight from `from` to `to`
  // (a collider's origin is interpolated linearly, its rotation about that origin).
  float reach = 0;
  int swept = 0;
  for (Collider* c : rb.m_colliders) {
    if (!c->m_inWorld || !c->m_shape || !c->m_shape->isConvex() || moved <= 0.5f * c->m_sweepSize) continue;
    reach = std::max(reach, glm::length(c->m_localPose.position) + c->m_sweepReach);
    ++swept;
  }
  if (swept == 0) return 0;
  // One broadphase query for the whole body: the box around that swept sphere (a little larger,
  // for Bullet's margins) holds every object any of its colliders' sweeps can meet.
  const Vec3 pad(reach + 0.05f);
  const btVector3 boxMin = phys::toBt(glm::min(from, to) - pad), boxMax = phys::toBt(glm::max(from, to) + pad);
  std::vector<btCollisionObject*>& candidates = m->sweepCandidates;
  candidates.clear();
  gatherSweepCandidates(rb, boxMin, boxMax, glm::length(to - from));
  if (candidates.empty()) return 1;
  // Each collider swept against the candidates it may pair with.
  for (Collider* c : rb.m_colliders) {
    if (!c->m_inWorld || !c->m_shape || !c->m_shape->isConvex() || moved <= 0.5f * c->m_sweepSize) continue;
    SweepCallback cb(m->tracker, *c, rb.m_serial);
    cb.m_collisionFilterGroup = c->m_trigger     ? phys::kRidingTrigger
                                : rb.m_kinematic ? phys::kKinematic
                                                 : phys::kDynamic;
    cb.m_collisionFilterMask =
        c->m_trigger ? phys::maskOf(phys::kRidingTrigger) : (phys::kStaticTrigger | phys::kRidingTrigger);
    const auto* shape = static_cast<const btConvexShape*>(c->m_shape);
    btTransform cFrom, cTo;
    btVector3 sweptMin, sweptMax;
    bool posed = false;  // the collider's two poses, worked out for its first candidate
    for (btCollisionObject* o : candidates) {
      if (!cb.wants(o) || cb.insideAlready(o)) continue;
      if (!posed) {
        cFrom = phys::toBt(phys::compose(rb.m_sweepFrom, c->m_localPose));
        cTo = phys::toBt(phys::compose(rb.m_currPose, c->m_localPose));
        // The box this collider alone sweeps through (its origin moves straight, its shape stays
        // within its reach of it): scenery outside it cannot be met, so it is not cast against.
        const btVector3 pad(c->m_sweepReach + 0.05f, c->m_sweepReach + 0.05f, c->m_sweepReach + 0.05f);
        sweptMin = cFrom.getOrigin();
        sweptMin.setMin(cTo.getOrigin());
        sweptMax = cFrom.getOrigin();
        sweptMax.setMax(cTo.getOrigin());
        sweptMin -= pad;
        sweptMax += pad;
        posed = true;
      }
      // Scenery's broadphase box is exact and current; a trigger riding another body was moved
      // after the step without a new box, so it is always cast against.
      const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
      if (o->isStaticObject() && !TestAabbAgainstAabb2(sweptMin, sweptMax, proxy->m_aabbMin, proxy->m_aabbMax))
        continue;
      if (m->sweepShortcut && outOfReach(*o, *shape, cFrom, cTo, c->m_sweepReach + 0.05f)) continue;
      btCollisionWorld::objectQuerySingle(shape, cFrom, cTo, o, o->getCollisionShape(), o->getWorldTransform(), cb,
                                          0.0f);
    }
  }
  return 1;
}

void PhysicsWorld::gatherSweepCandidates(const Rigidbody& rb, const btVector3& boxMin, const btVector3& boxMax,
                                         float moved) {
  // Every object whose broadphase box meets the sweep's box, as one query of the broadphase would
  // find them (in another order, which no event depends on): the scenery from the kept list,
  // refreshed when the box leaves the one it was gathered for, the rest (other bodies, the
  // triggers they carry, movable colliders) looked at one by one. The body's own parts are
  // never swept against.
  std::vector<btCollisionObject*>& out = m->sweepCandidates;
  if (!m->sweepShortcut) {
    // The plain way, for comparison: the broadphase asked for this step's box.
    BoxQuery all(out);
    m->broadphase.aabbTest(boxMin, boxMax, all);
    return;
  }
  auto& kept = m->sweepScenery;
  const bool inside = kept.body == &rb && kept.version == m->sceneryVersion && kept.min.x() <= boxMin.x() &&
                      kept.min.y() <= boxMin.y() && kept.min.z() <= boxMin.z() && kept.max.x() >= boxMax.x() &&
                      kept.max.y() >= boxMax.y() && kept.max.z() >= boxMax.z();
  if (!inside) {
    // Larger all round than a step needs, and further still ahead along the way the body went,
    // so that a body flying straight keeps the list for several steps.
    const btScalar grow = std::max(8.0f, 2.0f * moved);
    const btVector3 ahead = phys::toBt(rb.m_currPose.position - rb.m_sweepFrom.position) * kSweepStepsAhead;
    kept.min = boxMin - btVector3(grow, grow, grow);
    kept.max = boxMax + btVector3(grow, grow, grow);
    for (int i = 0; i < 3; ++i) (ahead[i] < 0 ? kept.min[i] : kept.max[i]) += ahead[i];
    kept.scenery.clear();
    SceneryQuery query(kept.scenery);
    m->broadphase.aabbTest(kept.min, kept.max, query);
    kept.version = m->sceneryVersion;
    kept.body = &rb;
    if (query.full) {
      // More scenery than room kept for it: this step asks the broadphase for just its own box.
      kept.body = nullptr;
      BoxQuery all(out);
      m->broadphase.aabbTest(boxMin, boxMax, all);
      return;
    }
  }
  const btDbvtVolume box = btDbvtVolume::FromMM(boxMin, boxMax);
  for (btCollisionObject* o : kept.scenery)
    if (leafMeets(o, box)) out.push_back(o);
  for (Collider* c : m->movable)
    if (c->m_object && !c->m_body && leafMeets(c->m_object, box)) out.push_back(c->m_object);
  for (Rigidbody* other : m->bodies) {
    if (other == &rb) continue;
    if (other->m_inWorld && leafMeets(other->m_body, box)) out.push_back(other->m_body);
    if (!other->mayHaveRiders()) continue;
    for (Collider* c : other->m_colliders)
      if (c->m_object && leafMeets(c->m_object, box)) out.push_back(c->m_object);
  }
}

void PhysicsWorld::refreshColliderInfo(Rigidbody& rb) {
  // Kept until a collider of the body is placed, taken out or re-homed, or the body rebuilt.
  if (rb.m_sweepAbove >= 0) return;
  rb.m_sweepAbove = std::numeric_limits<float>::max();
  rb.m_hasRiders = false;
  for (const Collider* c : rb.m_colliders) {
    if (c->m_inWorld && c->m_shape && c->m_shape->isConvex())
      rb.m_sweepAbove = std::min(rb.m_sweepAbove, 0.5f * c->m_sweepSize);
    if (c->m_object) rb.m_hasRiders = true;
  }
}

void PhysicsWorld::moveRidingTriggers(Rigidbody& rb, const Pose& bodyPose, bool updateAabb) {
  forgetOwedRiders(rb);
  refreshColliderInfo(rb);
  if (!rb.m_hasRiders) return;
  for (Collider* c : rb.m_colliders) {
    if (!c->m_object) continue;
    c->m_object->setWorldTransform(phys::toBt(phys::compose(bodyPose, c->m_localPose)));
    // Awake triggers get new boxes in Bullet's next step; a teleport may move a sleeping one.
    if (updateAabb) m->world.updateSingleAabb(c->m_object);
  }
}

void PhysicsWorld::oweRiders(Rigidbody& rb) {
  refreshColliderInfo(rb);
  if (!rb.m_hasRiders || rb.m_ridersOwed) return;
  rb.m_ridersOwed = true;
  ++m->ridersOwed;
}

void PhysicsWorld::forgetOwedRiders(Rigidbody& rb) {
  if (!rb.m_ridersOwed) return;
  rb.m_ridersOwed = false;
  --m->ridersOwed;
}

void PhysicsWorld::settleRiders() {
  if (m->ridersOwed == 0) return;
  for (Rigidbody* rb : m->bodies)
    if (rb->m_ridersOwed) moveRidingTriggers(*rb, rb->m_currPose, false);
}

void PhysicsWorld::endOfFrame() {
  // Before the world frees what was destroyed this frame.
  m->tracker.deliverPendingExits();
}

}  // namespace eng
