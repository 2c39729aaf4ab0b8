// PhysicsWorld queries: rays, sphere sweeps and sphere overlaps, filtered by layer and trigger.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/grid_shape.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_impl.h"

namespace eng {
namespace {

constexpr float kMaxQueryDistance = 1e6f;  // "infinite" rays stay finite for Bullet

bool proxyWanted(const btBroadphaseProxy* proxy, bool includeTriggers) {
  const int g = proxy->m_collisionFilterGroup;
  if (g & phys::kNothing) return false;
  return includeTriggers || !(g & (phys::kStaticTrigger | phys::kRidingTrigger));
}

bool colliderWanted(const Collider* c, LayerMask mask, bool includeTriggers) {
  return c && (mask & layerBit(c->gameObject().layer())) && (includeTriggers || !c->isTrigger());
}

int childOf(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

// Hands a grid's triangles that a ray meets to the ray's callback, as Bullet does for meshes.
struct GridRay : btTriangleRaycastCallback {
  GridRay(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& r,
          const btCollisionObject& o)
      : btTriangleRaycastCallback(from, to, r.m_flags), result(r), object(o) {
    m_hitFraction = r.m_closestHitFraction;
  }
  btScalar reportHit(const btVector3& normalLocal, btScalar fraction, int part, int triangle) override {
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = part;
    info.m_triangleIndex = triangle;
    btCollisionWorld::LocalRayResult r(&object, &info, object.getWorldTransform().getBasis() * normalLocal, fraction);
    return result.addSingleResult(r, true);
  }
  btCollisionWorld::RayResultCallback& result;
  const btCollisionObject& object;
};

struct RayCallback : btCollisionWorld::RayResultCallback {
  RayCallback(LayerMask m, bool t, const btVector3& f, const btVector3& to) : mask(m), triggers(t), from(f), to(to) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!proxyWanted(proxy, triggers)) return false;
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // An object of one collider on a layer not asked for is passed over before any test (its hits
    // would be turned down); a body's parts may lie on several layers and are told apart by hit.
    if (o->getUserIndex() == phys::kColliderObject &&
        !colliderWanted(static_cast<const Collider*>(o->getUserPointer()), mask, triggers))
      return false;
    // A height grid is walked here (see grid_shape.h); Bullet is told to skip it.
    if (o->getCollisionShape()->getShapeType() != TERRAIN_SHAPE_PROXYTYPE) return true;
    const btTransform toLocal = o->getWorldTransform().inverse();
    const btVector3 a = toLocal * from, b = toLocal * to;
    GridRay walk(a, b, *const_cast<RayCallback*>(this), *o);
    static_cast<const phys::GridShape*>(o->getCollisionShape())->walkCells(walk, a, b);
    return false;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    Collider* c = phys::ContactTracker::colliderOf(r.m_collisionObject, childOf(r.m_localShapeInfo));
    if (!colliderWanted(c, mask, triggers) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    if (notingTies && collider && r.m_hitFraction == fraction) {
      // Another object just as near: which one Bullet's walk meets first decides.
      if (r.m_collisionObject != m_collisionObject) tied = true;
      return m_closestHitFraction;
    }
    fraction = r.m_hitFraction;
    tied = false;
    // Noting ties, hits as near as this one are still handed in (they are below the next float).
    m_closestHitFraction = notingTies ? std::nextafter(fraction, btScalar(2)) : fraction;
    m_collisionObject = r.m_collisionObject;
    collider = c;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return m_closestHitFraction;
  }
  LayerMask mask;
  bool triggers;
  btVector3 from, to;
  Collider* collider = nullptr;
  btScalar fraction = 1;  // of the nearest hit
  btVector3 normal{0, 0, 0};
  bool notingTies = false;  // the columns' walk, whose order is not Bullet's
  bool tied = false;        // the nearest hit is shared with another object
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  SweepCallback(LayerMask m, bool t) : mask(m), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return proxyWanted(proxy, triggers); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    Collider* c = phys::ContactTracker::colliderOf(r.m_hitCollisionObject, childOf(r.m_localShapeInfo));
    if (!colliderWanted(c, mask, triggers) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    collider = c;
    point = r.m_hitPointLocal;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
  LayerMask mask;
  bool triggers;
  Collider* collider = nullptr;
  btVector3 point{0, 0, 0};
  btVector3 normal{0, 0, 0};
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  OverlapCallback(const btCollisionObject* q, std::vector<Collider*>& o, LayerMask m, bool t)
      : query(q), out(o), mask(m), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return proxyWanted(proxy, triggers); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > 0) return 0;
    const bool firstIsQuery = w0->getCollisionObject() == query;
    Collider* c = phys::ContactTracker::colliderOf(firstIsQuery ? w1->getCollisionObject() : w0->getCollisionObject(),
                                                   firstIsQuery ? index1 : index0);
    if (colliderWanted(c, mask, triggers) && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    return 0;
  }
  const btCollisionObject* query;
  std::vector<Collider*>& out;
  LayerMask mask;
  bool triggers;
};

bool direction(const Vec3& d, float maxDistance, Vec3& unit, float& length) {
  const float len = glm::length(d);
  if (!(len > 0.0f) || !(maxDistance > 0.0f)) return false;
  unit = d / len;
  length = std::min(maxDistance, kMaxQueryDistance);
  return true;
}

}  // namespace

void PhysicsWorld::setFastRays(bool on) { m->fastRays = on; }

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& dir, float maxDistance, RaycastHit& hit, LayerMask layerMask,
                           bool includeTriggers) {
  Vec3 unit;
  float length;
  if (!direction(dir, maxDistance, unit, length)) return false;
  applyChanges();
  refreshStaleBoxes();
  if (includeTriggers) settleRiders();
  const btVector3 from = phys::toBt(origin);
  const btVector3 to = phys::toBt(origin + unit * length);
  RayCallback cb(layerMask, includeTriggers, from, to);
  // Triggers are left to Bullet's walk (no game ray asks for them).
  bool done = false;
  if (m->fastRays && !includeTriggers) {
    // Every object Bullet's broadphase walk would hand the ray, tested as that walk tests it: the
    // scenery column by column from the ray's start, then what is not laid out in columns (bodies
    // and the triggers they carry, movable colliders). Once a hit lies before the end of a column
    // (with room for rounding), scenery in later columns can only be further away.
    constexpr btScalar kLeaveSlack = 1e-4f;  // of the ray's length
    phys::SceneryGrid& grid = m->rayScenery;
    if (grid.version != m->sceneryVersion) {
      grid.refresh(m->broadphase);
      grid.version = m->sceneryVersion;
    }
    cb.notingTies = true;
    const phys::RayBoxTest box(from, to);
    // Boxes further than this from the segment's own box fail the box test for certain (it is
    // worked to a float's rounding): passed over with six comparisons.
    const btScalar reach = 0.05f + 1e-5f * length;
    btVector3 near = from, far = from;
    near.setMin(to);
    far.setMax(to);
    near -= btVector3(reach, reach, reach);
    far += btVector3(reach, reach, reach);
    const btDbvtVolume segment = btDbvtVolume::FromMM(near, far);
    btTransform fromT, toT;
    fromT.setIdentity();
    fromT.setOrigin(from);
    toT.setIdentity();
    toT.setOrigin(to);
    auto test = [&](btCollisionObject* o) {
      btBroadphaseProxy* proxy = o->getBroadphaseHandle();
      if (!proxy || !proxyWanted(proxy, false) ||
          !Intersect(static_cast<const btDbvtProxy*>(proxy)->leaf->volume, segment) || !box.meets(proxy) ||
          !cb.needsCollision(proxy))
        return;
      btCollisionWorld::rayTestSingle(fromT, toT, o, o->getCollisionShape(), o->getWorldTransform(), cb);
    };
    grid.walk(from, to, test, [&](btScalar tOut) { return cb.collider && cb.fraction < tOut - kLeaveSlack; });
    const btCollisionObjectArray& others = m->world.getCollisionObjectArray();
    for (int i = 0, n = others.size(); i < n; ++i) test(others[i]);
    for (Collider* c : m->movable)
      if (!c->m_body && c->m_object) test(c->m_object);
    // A nearest hit shared by two objects goes to the one Bullet's walk meets first.
    done = !cb.tied;
  }
  ++m_stats.rays;
  if (!done) {
    ++m_stats.raysWalked;
    cb = RayCallback(layerMask, includeTriggers, from, to);
    m->world.rayTest(from, to, cb);
  }
  if (!cb.collider) return false;
  hit.distance = cb.fraction * length;
  hit.point = origin + unit * hit.distance;
  hit.normal = math::normalize(phys::toGlm(cb.normal));
  hit.collider = cb.collider;
  hit.rigidbody = cb.collider->attachedRigidbody();
  return true;
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& dir, float maxDistance, LayerMask layerMask,
                           bool includeTriggers) {
  RaycastHit hit;
  return raycast(origin, dir, maxDistance, hit, layerMask, includeTriggers);
}

bool PhysicsWorld::sphereCast(const Vec3& origin, float radius, const Vec3& dir, float maxDistance, RaycastHit& hit,
                              LayerMask layerMask, bool includeTriggers) {
  Vec3 unit;
  float length;
  if (!direction(dir, maxDistance, unit, length) || !(radius > 0.0f)) return false;
  applyChanges();
  refreshStaleBoxes();
  if (includeTriggers) settleRiders();
  btSphereShape sphere(radius);
  const btTransform from(btQuaternion::getIdentity(), phys::toBt(origin));
  const btTransform to(btQuaternion::getIdentity(), phys::toBt(origin + unit * length));
  SweepCallback cb(layerMask, includeTriggers);
  m->world.convexSweepTest(&sphere, from, to, cb);
  if (!cb.collider) return false;
  hit.distance = cb.m_closestHitFraction * length;
  hit.point = phys::toGlm(cb.point);
  hit.normal = math::normalize(phys::toGlm(cb.normal));
  hit.collider = cb.collider;
  hit.rigidbody = cb.collider->attachedRigidbody();
  return true;
}

int PhysicsWorld::overlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out, LayerMask layerMask,
                                bool includeTriggers) {
  out.clear();
  if (!(radius > 0.0f)) return 0;
  applyChanges();
  refreshStaleBoxes();
  if (includeTriggers) settleRiders();
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), phys::toBt(center)));
  OverlapCallback cb(&probe, out, layerMask, includeTriggers);
  m->world.contactTest(&probe, cb);
  return static_cast<int>(out.size());
}

}  // namespace eng
