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
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody.h"

namespace eng {
namespace {

using Clock = std::chrono::steady_clock;
double micros(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::micro>(b - a).count();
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
