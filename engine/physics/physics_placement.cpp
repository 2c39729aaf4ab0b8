// PhysicsWorld: which body each collider belongs to, and putting colliders and bodies into
// Bullet. Game code's changes are queued and applied in one place, before a step or a query.
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/physics/bullet_memory.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody.h"

namespace eng {

// ---------------------------------------------------------------------------------------------
// Homes: the nearest live Rigidbody on the collider's object or above it.

Rigidbody* PhysicsWorld::findHome(const Collider& c, const Rigidbody* excluding) const {
  for (const Transform* t = &c.transform(); t; t = t->parent()) {
    for (auto& comp : t->gameObject().components()) {
      auto* rb = dynamic_cast<Rigidbody*>(comp.get());
      if (rb && rb != excluding && rb->isActiveAndEnabled() && rb->m_physics == this) return rb;
    }
  }
  return nullptr;
}

void PhysicsWorld::onComponentAttached(Component& c) {
  if (c.overrides() & detail::kTriggerStay) m->tracker.listenersChanged();
}

void PhysicsWorld::rehome(Collider& c, Rigidbody* home) {
  if (c.m_body == home) return;
  m->tracker.listenersChanged();  // its stays are heard by its new body's object, not the old one's
  if (c.m_body) {
    std::erase(c.m_body->m_colliders, &c);
    c.m_body->m_sweepAbove = -1;
    queueBody(*c.m_body);
  }
  c.m_body = home;
  if (home) {
    home->m_colliders.push_back(&c);
    home->m_sweepAbove = -1;
    queueBody(*home);
  }
  queueCollider(c);
}

void PhysicsWorld::queueCollider(Collider& c) {
  if (c.m_queued) return;
  c.m_queued = true;
  m->colliderQueue.push_back(&c);
}

void PhysicsWorld::queueBody(Rigidbody& rb) {
  if (rb.m_queued) return;
  rb.m_queued = true;
  m->bodyQueue.push_back(&rb);
}

void PhysicsWorld::retireShape(btCollisionShape* shape) {
  if (shape) m->graveyard.push_back(shape);
}

// ---------------------------------------------------------------------------------------------
// Colliders

void PhysicsWorld::colliderEnabled(Collider& c) {
  rehome(c, findHome(c));
  queueCollider(c);
  if (c.m_movable) setColliderMovable(c, true);
}

void PhysicsWorld::colliderDisabled(Collider& c) {
  m->tracker.colliderRemoved(c);  // while it still knows its body
  removeOwnObject(c);
  if (c.m_compoundOf) {
    // Its shape may be freed with it before the compound is rebuilt: hand it over now.
    retireShape(c.m_shape);
    c.m_shape = nullptr;
    c.m_shapeDirty = true;
    queueBody(*c.m_compoundOf);
  }
  if (c.m_body) {
    std::erase(c.m_body->m_colliders, &c);
    c.m_body->m_sweepAbove = -1;
    queueBody(*c.m_body);
    c.m_body = nullptr;
  }
  c.m_inWorld = false;
  setColliderMovable(c, false);
}

void PhysicsWorld::colliderChanged(Collider& c) {
  // A switch between trigger and solid changes what its pairs are: they end here and start
  // again as the other kind.
  if (c.m_inWorld && c.m_trigger != c.m_builtTrigger) m->tracker.colliderRemoved(c);
  rehome(c, findHome(c));
  queueCollider(c);
}

void PhysicsWorld::colliderDestroyed(Collider& c) {
  m->tracker.colliderDestroyed(c);
  if (c.m_queued) std::erase(m->colliderQueue, &c);
  c.m_queued = false;
  removeOwnObject(c);
  if (c.m_compoundOf) {
    // The compound keeps its slot until the rebuild; nothing may reach this collider through it.
    std::replace(c.m_compoundOf->m_compoundChildren.begin(), c.m_compoundOf->m_compoundChildren.end(), &c,
                 static_cast<Collider*>(nullptr));
    queueBody(*c.m_compoundOf);
    c.m_compoundOf = nullptr;
  }
  if (c.m_body) {
    std::erase(c.m_body->m_colliders, &c);
    c.m_body->m_sweepAbove = -1;
  }
  retireShape(c.m_shape);
  c.m_shape = nullptr;
  setColliderMovable(c, false);
}

void PhysicsWorld::setColliderMovable(Collider& c, bool on) {
  if (on != (c.m_movableIndex >= 0)) ++m->sceneryVersion;  // kept sweep scenery leaves movables out
  if (on && c.m_movableIndex < 0) {
    c.m_movableIndex = static_cast<int>(m->movable.size());
    m->movable.push_back(&c);
  } else if (!on && c.m_movableIndex >= 0) {
    Collider* last = m->movable.back();
    m->movable[static_cast<size_t>(c.m_movableIndex)] = last;
    last->m_movableIndex = c.m_movableIndex;
    m->movable.pop_back();
    c.m_movableIndex = -1;
  }
}

void PhysicsWorld::removeOwnObject(Collider& c) {
  if (!c.m_object) return;
  if (c.m_objectGroup == phys::kStatic || c.m_objectGroup == phys::kStaticTrigger)
    removeScenery(c.m_object);
  else
    m->world.removeCollisionObject(c.m_object);
  if (c.m_objectGroup == phys::kStatic)
    --m_stats.staticColliders;
  else
    --m_stats.triggers;
  std::erase(m->movedStatics, c.m_object);
  delete c.m_object;
  c.m_object = nullptr;
}

void PhysicsWorld::ensureShape(Collider& c, bool convexOnly) {
  const Vec3 scale = c.transform().lossyScale();
  if (c.m_shape && !c.m_shapeDirty && scale == c.m_builtScale && convexOnly == c.m_builtConvexOnly) return;
  retireShape(c.m_shape);
  c.m_shape = c.buildShape(scale, convexOnly).release();
  c.m_builtScale = scale;
  c.m_builtConvexOnly = convexOnly;
  c.m_shapeDirty = false;
  btVector3 mn, mx;
  c.m_shape->getAabb(btTransform::getIdentity(), mn, mx);
  const btVector3 size = mx - mn;
  c.m_sweepSize = std::max(0.0f, std::min({size.x(), size.y(), size.z()}));
  btVector3 center;
  btScalar radius;
  c.m_shape->getBoundingSphere(center, radius);
  c.m_sweepReach = center.length() + radius;
  if (c.m_compoundOf) queueBody(*c.m_compoundOf);
}

void PhysicsWorld::placeCollider(Collider& c) {
  c.m_queued = false;
  if (c.m_body) c.m_body->m_sweepAbove = -1;  // its shape, size or place in the world may change
  removeOwnObject(c);
  if (c.m_compoundOf && (c.m_compoundOf != c.m_body || c.m_trigger)) queueBody(*c.m_compoundOf);
  if (!c.isActiveAndEnabled()) {
    c.m_inWorld = false;
    return;
  }
  ensureShape(c, c.m_body != nullptr);
  c.m_builtTrigger = c.m_trigger;
  const Pose objectPose = phys::worldPose(c.transform());
  const Pose pose = phys::colliderPose(c, objectPose, c.m_builtScale);
  c.m_syncedPose = objectPose;
  c.m_inWorld = true;
  if (c.m_body) {
    c.m_localPose = phys::relative(phys::worldPose(c.m_body->transform()), pose);
    if (!c.m_trigger) {
      queueBody(*c.m_body);  // the rebuilt compound takes the new shape and offset
      return;
    }
  }

  auto* o = new btCollisionObject();
  o->setCollisionShape(c.m_shape);
  o->setUserIndex(phys::kColliderObject);
  o->setUserPointer(&c);
  o->setFriction(c.m_friction);
  o->setRestitution(c.m_bounciness);
  int group;
  if (c.m_body) {
    // A trigger riding a body: moved with it after every step, asleep when it sleeps.
    Rigidbody& rb = *c.m_body;
    // The body's other riders first go where the last step left it, as they would have then.
    if (rb.m_ridersOwed) moveRidingTriggers(rb, rb.m_currPose, false);
    o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    o->setWorldTransform(phys::toBt(phys::compose(phys::worldPose(rb.transform()), c.m_localPose)));
    o->setUserIndex2(rb.m_serial);
    const bool awake = !rb.m_body || rb.m_body->isActive();
    o->forceActivationState(rb.m_kinematic || !rb.m_sleepingAllowed ? DISABLE_DEACTIVATION
                            : awake                                 ? ACTIVE_TAG
                                                                    : ISLAND_SLEEPING);
    group = phys::kRidingTrigger;
  } else {
    // Scenery: asleep, so Bullet never refreshes its box or tests it against sleepers.
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                         (c.m_trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    o->setWorldTransform(phys::toBt(pose));
    o->setUserIndex2(0);
    // Awake for its first step only, so that it is tested against bodies asleep where it
    // appears; asleep for good after that.
    o->forceActivationState(ACTIVE_TAG);
    o->setUserIndex3(nextStamp());
    m->movedStatics.push_back(o);
    group = c.m_trigger ? phys::kStaticTrigger : phys::kStatic;
  }
  if (group == phys::kRidingTrigger)
    m->world.addCollisionObject(o, group, phys::maskOf(group));
  else
    addScenery(o, group, phys::maskOf(group));
  c.m_object = o;
  c.m_objectGroup = group;
  if (group == phys::kStatic)
    ++m_stats.staticColliders;
  else
    ++m_stats.triggers;
}

// Scenery (static colliders and triggers) lives in Bullet's broadphase only, not in its world's
// object list: Bullet walks that list several times a step (boxes of awake objects, kinematic
// velocities, islands), and scenery, which it never moves, was most of it. Pairs, rays, sweeps
// and contact tests all start from the broadphase, which still holds every object. The box is
// the one Bullet gives a moved object (the shape's box widened by its contact threshold).
void PhysicsWorld::addScenery(btCollisionObject* o, int group, int mask) {
  ++m->sceneryVersion;
  btVector3 mn, mx;
  o->getCollisionShape()->getAabb(o->getWorldTransform(), mn, mx);
  o->setBroadphaseHandle(
      m->broadphase.createProxy(mn, mx, o->getCollisionShape()->getShapeType(), o, group, mask, &m->dispatcher));
  m->world.updateSingleAabb(o);
}

void PhysicsWorld::removeScenery(btCollisionObject* o) {
  btBroadphaseProxy* proxy = o->getBroadphaseHandle();
  if (!proxy) return;
  ++m->sceneryVersion;
  m->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &m->dispatcher);
  m->broadphase.destroyProxy(proxy, &m->dispatcher);
  o->setBroadphaseHandle(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Bodies

void PhysicsWorld::bodyEnabled(Rigidbody& rb) {
  if (rb.m_listIndex < 0) {
    rb.m_listIndex = static_cast<int>(m->bodies.size());
    m->bodies.push_back(&rb);
  }
  // Claim the colliders below that now belong here (static ones, or a farther body's).
  m->scratch.clear();
  rb.gameObject().getComponentsInChildren<Collider>(m->scratch);
  for (Collider* c : m->scratch)
    if (c->isActiveAndEnabled() && c->m_physics == this && findHome(*c) == &rb) rehome(*c, &rb);
  queueBody(rb);
}

void PhysicsWorld::bodyDisabled(Rigidbody& rb) {
  if (rb.m_inWorld) {
    m->world.removeRigidBody(rb.m_body);
    rb.m_inWorld = false;
  }
  clearCompound(rb);
  forgetOwedRiders(rb);  // its riders are placed again wherever they now belong
  if (rb.m_listIndex >= 0) {
    Rigidbody* last = m->bodies.back();
    m->bodies[static_cast<size_t>(rb.m_listIndex)] = last;
    last->m_listIndex = rb.m_listIndex;
    m->bodies.pop_back();
    rb.m_listIndex = -1;
  }
  // Its colliders fall to the next body up, or become scenery.
  m->scratch.assign(rb.m_colliders.begin(), rb.m_colliders.end());
  for (Collider* c : m->scratch) rehome(*c, findHome(*c, &rb));
  rb.m_colliders.clear();
  rb.m_awakeLastStep = false;
}

void PhysicsWorld::bodyChanged(Rigidbody& rb) { queueBody(rb); }

void PhysicsWorld::bodyDestroyed(Rigidbody& rb) {
  if (rb.m_queued) std::erase(m->bodyQueue, &rb);
  forgetOwedRiders(rb);
  rb.m_queued = false;
  if (rb.m_inWorld) m->world.removeRigidBody(rb.m_body);
  clearCompound(rb);
  delete rb.m_body;
  delete rb.m_compound;
  rb.m_body = nullptr;
  rb.m_compound = nullptr;
  rb.m_inWorld = false;
}

void PhysicsWorld::prepareCollider(Collider& c) {
  // On a body (its hull) when a Rigidbody sits on its object or above, enabled or not.
  bool onBody = false;
  for (const Transform* t = &c.transform(); t && !onBody; t = t->parent())
    for (auto& comp : t->gameObject().components())
      if (dynamic_cast<Rigidbody*>(comp.get())) onBody = true;
  ensureShape(c, onBody);
}

void PhysicsWorld::prepareBody(Rigidbody& rb) {
  if (!rb.m_compound) rb.m_compound = new btCompoundShape(true, 4);
  if (!rb.m_body) makeBody(rb);
}

void PhysicsWorld::makeBody(Rigidbody& rb) {
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &m->placeholder, btVector3(0, 0, 0));
  rb.m_body = new btRigidBody(info);
  rb.m_body->setUserIndex(phys::kBodyObject);
  rb.m_body->setUserPointer(&rb);
  rb.m_body->setUserIndex2(rb.m_serial);
}

void PhysicsWorld::keepRoom() {
  // Bullet's object lists and its island finder's table grow by doubling when full. Room kept
  // well ahead here, when a scene's objects arrive, means bodies enabled in play (cars coming
  // into view) never make them grow in a step.
  auto& objects = m->world.getCollisionObjectArray();
  if (objects.capacity() < objects.size() + 256) {
    objects.reserve(objects.size() + 512);
    m->world.getSimulationIslandManager()->getUnionFind().allocate(objects.capacity());
    warmUp();
  }
  auto& bodies = m->world.getNonStaticRigidBodies();
  if (bodies.capacity() < bodies.size() + 64) bodies.reserve(bodies.size() + 128);
  if (m->bodies.capacity() < m->bodies.size() + 64) m->bodies.reserve(m->bodies.size() + 128);
  if (m->toSweep.capacity() < m->bodies.capacity()) m->toSweep.reserve(m->bodies.capacity());
}

void PhysicsWorld::warmUp() {
  // Bullet's pair cache and manifold list grow as objects meet, and its broadphase takes a tree
  // node from the heap for every object beyond those it had: filled here, after a scene's
  // objects went in, and emptied again, they keep their room (the nodes go to Bullet's free
  // lists), so that bodies meeting in play find it ready. The probes stand far outside any
  // scene and leave every real pair, manifold and tree node where it was.
  constexpr int kObjects = 128, kManifolds = 512;
  btSphereShape ball(1.0f);
  std::unique_ptr<btCollisionObject[]> probes(new btCollisionObject[kObjects]);
  for (int i = 0; i < kObjects; ++i) {
    btCollisionObject& o = probes[static_cast<size_t>(i)];
    o.setCollisionShape(&ball);
    o.setWorldTransform(
        btTransform(btQuaternion::getIdentity(), btVector3(1e5f + 0.01f * static_cast<float>(i), 1e5f, 1e5f)));
    m->world.addCollisionObject(&o, phys::kDynamic, phys::kAllGroups);
  }
  btPersistentManifold* manifolds[kManifolds];
  for (int i = 0; i < kManifolds; ++i) manifolds[i] = m->dispatcher.getNewManifold(&probes[0], &probes[1]);
  for (int i = kManifolds - 1; i >= 0; --i) m->dispatcher.releaseManifold(manifolds[i]);
  for (int i = kObjects - 1; i >= 0; --i) m->world.removeCollisionObject(&probes[static_cast<size_t>(i)]);
  phys::reserveBulletMemory(16, 4);
  m->solver.keepRoom(512, 256);
}

void PhysicsWorld::teleported(Rigidbody& rb, bool turnOnly) {
  if (!rb.simulated()) return;
  const Pose pose = phys::worldPose(rb.transform());
  const btTransform x = phys::toBt(pose);
  rb.m_body->setWorldTransform(x);
  rb.m_body->setInterpolationWorldTransform(x);
  rb.m_body->activate();
  rb.m_syncedPose = pose;
  rb.m_basisKept = false;
  rb.m_teleported = true;
  if (turnOnly && rb.m_inWorld) {
    // Awake now, so the step's own box refresh covers the body and its riders (the same boxes
    // from the same poses); a query before that step refreshes them first.
    moveRidingTriggers(rb, pose, false);
    rb.m_boxStale = true;
    m->staleBoxes = true;
    return;
  }
  m->world.updateSingleAabb(rb.m_body);  // queries before the next step see it there
  moveRidingTriggers(rb, pose, true);
}

void PhysicsWorld::refreshStaleBoxes() {
  if (!m->staleBoxes) return;
  for (Rigidbody* rb : m->bodies) {
    if (!rb->m_boxStale) continue;
    rb->m_boxStale = false;
    if (!rb->m_inWorld) continue;
    m->world.updateSingleAabb(rb->m_body);
    for (Collider* c : rb->m_colliders)
      if (c->m_object) m->world.updateSingleAabb(c->m_object);
  }
  m->staleBoxes = false;
}

void PhysicsWorld::clearCompound(Rigidbody& rb) {
  for (Collider* c : rb.m_compoundChildren)
    if (c && c->m_compoundOf == &rb) c->m_compoundOf = nullptr;
  rb.m_compoundChildren.clear();
  if (rb.m_compound)
    while (rb.m_compound->getNumChildShapes() > 0)
      rb.m_compound->removeChildShapeByIndex(rb.m_compound->getNumChildShapes() - 1);
}

void PhysicsWorld::rebuildBody(Rigidbody& rb) {
  rb.m_queued = false;
  rb.m_sweepAbove = -1;
  const bool wasInWorld = rb.m_inWorld;
  if (rb.m_inWorld) {
    m->world.removeRigidBody(rb.m_body);
    rb.m_inWorld = false;
  }
  clearCompound(rb);
  if (!rb.isActiveAndEnabled()) return;

  if (!rb.m_compound) rb.m_compound = new btCompoundShape(true, static_cast<int>(rb.m_colliders.size()));
  float smallest = std::numeric_limits<float>::max();
  Collider* first = nullptr;
  for (Collider* c : rb.m_colliders) {
    if (c->m_trigger || !c->m_inWorld || !c->m_shape) continue;
    rb.m_compound->addChildShape(phys::toBt(c->m_localPose), c->m_shape);
    c->m_compoundOf = &rb;
    rb.m_compoundChildren.push_back(c);
    smallest = std::min(smallest, c->m_sweepSize);
    if (!first) first = c;
  }
  const bool empty = rb.m_compoundChildren.empty();
  btCollisionShape* shape = empty ? static_cast<btCollisionShape*>(&m->placeholder) : rb.m_compound;
  // One collider sitting at the body's origin (a car's hull, a crate) needs no compound, and
  // Bullet's compound dispatch costs a good part of the narrow phase.
  if (rb.m_compoundChildren.size() == 1) {
    Collider& only = *rb.m_compoundChildren[0];
    const Pose& lp = only.m_localPose;
    if (glm::length(lp.position) < 1e-5f && std::fabs(lp.rotation.w) > 1.0f - 1e-6f) {
      only.m_localPose = Pose{};
      shape = only.m_shape;
    }
  }

  const bool kinematic = rb.m_kinematic;
  const btScalar mass = kinematic ? 0.0f : rb.m_mass;
  btVector3 inertia(0, 0, 0);
  if (!kinematic) shape->calculateLocalInertia(mass, inertia);
  // A body prepared ahead (prepareBody) is made but was never in Bullet: fresh all the same.
  const bool fresh = !rb.m_everBuilt;
  rb.m_everBuilt = true;
  if (!rb.m_body) makeBody(rb);
  rb.m_body->setCollisionShape(shape);
  rb.m_body->setMassProps(mass, inertia);
  btRigidBody* b = rb.m_body;
  // setMassProps marks a massless body static; a kinematic one is not.
  int flags = b->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  b->setCollisionFlags(flags);
  b->setFlags(BT_DISABLE_WORLD_GRAVITY);  // gravity is per body (useGravity)
  b->updateInertiaTensor();
  if (first) {
    b->setFriction(first->m_friction);
    b->setRestitution(first->m_bounciness);
  }

  const Pose pose = phys::worldPose(rb.transform());
  const btTransform x = phys::toBt(pose);
  b->setWorldTransform(x);
  b->setInterpolationWorldTransform(x);
  rb.m_syncedPose = pose;
  rb.m_basisKept = false;
  if (fresh || !wasInWorld) {
    rb.m_prevPose = pose;
    rb.m_currPose = pose;
    rb.m_sweepFrom = pose;
  }
  if (fresh || rb.m_builtKinematic != kinematic) {
    b->setLinearVelocity(kinematic ? btVector3(0, 0, 0) : phys::toBt(rb.m_pendingVelocity));
    b->setAngularVelocity(kinematic ? btVector3(0, 0, 0) : phys::toBt(rb.m_pendingAngular));
    b->setInterpolationLinearVelocity(b->getLinearVelocity());
    b->setInterpolationAngularVelocity(b->getAngularVelocity());
  }
  rb.m_builtKinematic = kinematic;

  if (rb.m_ccd == CollisionDetection::Continuous && !empty) {
    b->setCcdMotionThreshold(0.5f * smallest);
    b->setCcdSweptSphereRadius(0.4f * smallest);
  } else {
    b->setCcdMotionThreshold(0);
    b->setCcdSweptSphereRadius(0);
  }

  const int group = empty ? phys::kNothing : kinematic ? phys::kKinematic : phys::kDynamic;
  m->world.addRigidBody(b, group, empty ? 0 : phys::maskOf(group));
  rb.m_inWorld = true;
  rb.applySettings();  // gravity and sleeping, after addRigidBody (which overwrites gravity)
  rb.refreshDamping();
  if (!kinematic) b->activate(true);
  rb.m_awakeLastStep = b->isActive();
  for (Collider* c : rb.m_colliders)
    if (c->m_object)
      c->m_object->forceActivationState(kinematic || !rb.m_sleepingAllowed ? DISABLE_DEACTIVATION : ACTIVE_TAG);
}

void PhysicsWorld::applyChanges() {
  if (m->colliderQueue.empty() && m->bodyQueue.empty() && m->graveyard.empty()) return;
  // Colliders first: they settle their homes and shapes, then every touched body rebuilds its
  // compound once, then the replaced shapes can go.
  for (size_t i = 0; i < m->colliderQueue.size(); ++i) placeCollider(*m->colliderQueue[i]);
  m->colliderQueue.clear();
  for (size_t i = 0; i < m->bodyQueue.size(); ++i) rebuildBody(*m->bodyQueue[i]);
  m->bodyQueue.clear();
  for (btCollisionShape* s : m->graveyard) delete s;
  m->graveyard.clear();
  keepRoom();
}

}  // namespace eng
