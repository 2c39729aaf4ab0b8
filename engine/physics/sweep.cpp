// PhysicsWorld's sweeps: every trigger a fast body's colliders pass between the start and the end
// of a step, so that nothing thin is crossed unheard between two steps' poses.
#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/physics/grid_shape.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody.h"

namespace eng {
namespace {

// Collects every trigger a moving collider passes between its previous and current pose (its
// closest hit fraction stays 1, so every hit on the way counts).
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  SweepCallback(phys::ContactTracker& t, Collider& c, int group, int mask) : tracker(t), self(&c) {
    m_collisionFilterGroup = group;
    m_collisionFilterMask = mask;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    if (Collider* other = phys::ContactTracker::colliderOf(r.m_hitCollisionObject, child))
      if (other != self) tracker.addSweepHit(*self, *other);
    return m_closestHitFraction;
  }
  phys::ContactTracker& tracker;
  Collider* self;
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
constexpr btScalar kSweepStepsAhead = 48.0f;

// Whether an object's box in the broadphase tree meets a box: the test Bullet's box query makes.
inline bool leafMeets(const btCollisionObject* o, const btDbvtVolume& box) {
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

// A straight path from `from` to `to` in the frame of an object (its ends `a` and `b` there), and
// the box around it grown by `pad` on every side.
struct LocalPath {
  LocalPath(const btTransform& toLocal, const btVector3& from, const btVector3& to, btScalar pad)
      : a(toLocal * from), b(toLocal * to), lo(a), hi(a) {
    lo.setMin(b);
    hi.setMax(b);
    const btVector3 r(pad, pad, pad);
    lo -= r;
    hi += r;
  }
  btVector3 a, b, lo, hi;
};

// Whether a collider lying within `reach` of its origin, while that origin moves straight from
// `from` to `to` (as Bullet's cast moves it), cannot meet an object of the world, by a cheap test
// that never says so wrongly: then the cast is not made.
//  - a box: the box the path sweeps through, in the box's own frame, misses the box (a tilted
//    gate's world box is much larger than the gate);
//  - a sphere: the path never comes within the sphere's radius plus `reach` of its centre;
//  - a height grid: every grid point of the cells under the swept box lies lower than that box.
//    Bullet's cast meets only the triangles of those cells, each within its corners' heights
//    (a plane flying over the ground). A box reaches down only as far as its lowest corner
//    (see reachDown), so a wide flat sensor close over the ground is not cast either; a path
//    higher than the cells by its whole reach needs no closer look.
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
  const LocalPath path(toLocal, from.getOrigin(), to.getOrigin(), reach + kClearance);
  const btVector3 &a = path.a, &b = path.b, &lo = path.lo, &hi = path.hi;
  if (type == BOX_SHAPE_PROXYTYPE) {
    const btVector3 e = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    for (int i = 0; i < 3; ++i)
      if (lo[i] > e[i] || hi[i] < -e[i]) return true;
    if (cast.getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    // A box cast reaches along each axis of the box it meets only as far as its own corners do
    // at the start, plus what the cast's turn can add (as in reachDown): a long thin wing
    // passing beside a gate reaches sideways by its half span only where it points that way.
    const btVector3 ce = static_cast<const btBoxShape&>(cast).getHalfExtentsWithMargin();
    const btMatrix3x3 frame = toLocal.getBasis() * from.getBasis();
    btVector3 axis;
    btScalar angle;
    btTransformUtil::calculateDiffAxisAngle(from, to, axis, angle);
    const btScalar turn = reach * std::abs(angle);
    for (int i = 0; i < 3; ++i) {
      const btVector3 row = frame.getRow(i);
      const btScalar out =
          std::min(reach, std::abs(row.x()) * ce.x() + std::abs(row.y()) * ce.y() + std::abs(row.z()) * ce.z() + turn);
      if (std::min(a[i], b[i]) - out - kClearance > e[i] || std::max(a[i], b[i]) + out + kClearance < -e[i])
        return true;
    }
    return false;
  }
  // The cells met depend on the box's x-z range only; reachDown never exceeds `reach`, so a path
  // clear of them by its whole reach is clear by what the shape really reaches down.
  const auto* grid = static_cast<const phys::GridShape*>(shape);
  const btScalar top = grid->highestIn(lo, hi) + grid->getMargin();
  const btScalar lowest = std::min(a.y(), b.y());
  if (top < lowest - reach - kClearance) return true;
  return top < lowest - reachDown(cast, toLocal.getBasis(), from, to, reach) - kClearance;
}

// Whether a height grid lies lower, under the whole box a body's colliders sweep through, than
// any of them reaches: the body's origin moves straight from `from` to `to` and every collider
// lies within `reach` of it, so each collider's own path, reach and cells lie inside the body's
// (with a centimetre to spare for rounding), and outOfReach would say so of each. `o` is a
// height grid.
bool gridBelow(const btCollisionObject& o, const btVector3& from, const btVector3& to, btScalar reach,
               phys::GridTop (&kept)[2], int version) {
  constexpr btScalar kClearance = 0.1f + 0.01f + 0.05f;  // outOfReach's, rounding, and the colliders' own pad
  constexpr btScalar kAround = 16.0f;                    // metres a kept region reaches beyond the box it was found for
  const auto* grid = static_cast<const phys::GridShape*>(o.getCollisionShape());
  const LocalPath path(o.getWorldTransform().inverse(), from, to, reach + kClearance);
  const btVector3 &a = path.a, &b = path.b, &lo = path.lo, &hi = path.hi;
  const btScalar floor = std::min(a.y(), b.y()) - reach - kClearance;
  // The cells met depend on the box's x-z range only. The top of a kept region around it is a
  // bound that mostly settles it; when it does not, the box's own cells do.
  phys::GridTop* region = nullptr;
  for (phys::GridTop& k : kept)
    if (k.grid == &o && k.version == version && k.lo.x() <= lo.x() && k.lo.z() <= lo.z() && k.hi.x() >= hi.x() &&
        k.hi.z() >= hi.z())
      region = &k;
  if (!region) {
    region = kept[0].grid == &o ? &kept[0] : &kept[1];
    if (region->grid != &o) {
      kept[1] = kept[0];  // the older one goes
      region = &kept[0];
    }
    region->grid = &o;
    region->version = version;
    region->lo = lo - btVector3(kAround, 0, kAround);
    region->hi = hi + btVector3(kAround, 0, kAround);
    region->top = grid->highestIn(region->lo, region->hi) + grid->getMargin();
  }
  if (region->top < floor) return true;
  return grid->highestIn(lo, hi) + grid->getMargin() < floor;
}

// One collider's two poses in a sweep and the box it sweeps through, worked out for the first
// object it may be cast against.
struct ColliderPath {
  btTransform from, to;
  btVector3 min, max;
  bool posed = false;
};

// Casts a collider (at `local` on its body, reaching `sweepReach` from its origin) along its
// body's step against an object it may pair with, unless the object lies beyond its reach.
// Apart from the common case (a trigger it touched last step), so that case stays small.
[[gnu::noinline]] void castAlong(ColliderPath& path, const Pose& bodyFrom, const Pose& bodyTo, const Pose& local,
                                 float sweepReach, const btConvexShape* shape, btCollisionObject& o, bool shortcut,
                                 phys::ContactTracker& tracker, Collider& self, int group, int mask) {
  if (!path.posed) {
    path.from = phys::toBt(phys::compose(bodyFrom, local));
    path.to = phys::toBt(phys::compose(bodyTo, local));
    // The box this collider alone sweeps through (its origin moves straight, its shape stays
    // within its reach of it): scenery outside it cannot be met, so it is not cast against.
    const btVector3 pad(sweepReach + 0.05f, sweepReach + 0.05f, sweepReach + 0.05f);
    path.min = path.from.getOrigin();
    path.min.setMin(path.to.getOrigin());
    path.max = path.from.getOrigin();
    path.max.setMax(path.to.getOrigin());
    path.min -= pad;
    path.max += pad;
    path.posed = true;
  }
  // Scenery's broadphase box is exact and current; a trigger riding another body was moved
  // after the step without a new box, so this test leaves it to the cast (it was gathered by
  // the box Bullet's last step gave it, which can lag up to a step of its body's travel).
  const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
  if (o.isStaticObject() && !TestAabbAgainstAabb2(path.min, path.max, proxy->m_aabbMin, proxy->m_aabbMax)) return;
  if (shortcut && outOfReach(o, *shape, path.from, path.to, sweepReach + 0.05f)) return;
  SweepCallback cb(tracker, self, group, mask);
  btCollisionWorld::objectQuerySingle(shape, path.from, path.to, &o, o.getCollisionShape(), o.getWorldTransform(), cb,
                                      0.0f);
}

}  // namespace

// Inlined into its one caller, which keeps its registers across it.
[[gnu::always_inline]] inline void PhysicsWorld::gatherSweepCandidates(const Rigidbody& rb, const btVector3& boxMin,
                                                                       const btVector3& boxMax, float moved) {
  // Every object whose broadphase box meets the sweep's box, as one query of the broadphase would
  // find them (in another order, which no event depends on): the scenery from the kept list,
  // refreshed when the box leaves the one it was gathered for, the rest (movable colliders,
  // other bodies and the triggers they carry) looked at one by one. The body's own parts are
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
    const btScalar grow = std::max(16.0f, 4.0f * moved);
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
  // Other bodies and the triggers bodies carry: Bullet's own list of the objects it moves
  // (scenery lives in its broadphase only), less the swept body's own parts. The changes queued
  // since the last step are in place, so the list holds each body in the world and every
  // trigger riding a body.
  const btCollisionObjectArray& moving = m->world.getCollisionObjectArray();
  const int count = moving.size();
  const int serial = rb.m_serial;
  for (int i = 0; i < count; ++i) {
    btCollisionObject* o = moving[i];
    if (leafMeets(o, box) && o->getUserIndex2() != serial) out.push_back(o);
  }
}

int PhysicsWorld::sweepBody(Rigidbody& rb) {
  const Vec3 from = rb.m_sweepFrom.position, to = rb.m_currPose.position;
  const float moved = glm::length(to - from);
  // A collider that moved less than half its own size overlaps, at one of the two poses,
  // anything it passed; only faster ones can skip a trigger. The least such half size of the
  // body's colliders is kept until its colliders change, so that a slow body (a car) stops here.
  if (rb.m_sweepAbove < 0) refreshColliderInfo(rb);
  if (moved <= rb.m_sweepAbove) return 0;
  // The body's swept colliders lie, all along the step, within `reach` of the body's origin
  // moving straight from `from` to `to` (a collider's origin is interpolated linearly, its
  // rotation about that origin).
  std::vector<Collider*>& room = m->sweptColliders;  // only grows
  if (room.size() < rb.m_colliders.size()) room.resize(rb.m_colliders.size());
  Collider** const swept = room.data();
  size_t sweptCount = 0;
  float reach = 0;
  for (Collider* c : rb.m_colliders) {
    if (!c->m_inWorld || !c->m_shape || !c->m_shape->isConvex() || moved <= 0.5f * c->m_sweepSize) continue;
    reach = std::max(reach, glm::length(c->m_localPose.position) + c->m_sweepReach);
    swept[sweptCount++] = c;
  }
  if (sweptCount == 0) return 0;
  // One broadphase query for the whole body: the box around that swept sphere (a little larger,
  // for Bullet's margins) holds every object any of its colliders' sweeps can meet.
  const Vec3 pad(reach + 0.05f);
  const btVector3 boxMin = phys::toBt(glm::min(from, to) - pad), boxMax = phys::toBt(glm::max(from, to) + pad);
  std::vector<btCollisionObject*>& candidates = m->sweepCandidates;
  candidates.clear();
  gatherSweepCandidates(rb, boxMin, boxMax, moved);
  if (m->sweepShortcut) {
    // Ground lying, under the whole box, lower than any of the colliders reaches is not looked
    // at collider by collider (each would find the same).
    for (size_t i = 0; i < candidates.size();) {
      const btCollisionObject* o = candidates[i];
      if (o->getCollisionShape()->getShapeType() == TERRAIN_SHAPE_PROXYTYPE &&
          gridBelow(*o, phys::toBt(from), phys::toBt(to), reach, m->gridTops, m->sceneryVersion))
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
      else
        ++i;
    }
  }
  if (candidates.empty()) return 1;
  // Each collider swept against the candidates it may pair with: those its collision group
  // meets (the test Bullet's own sweep makes of what its broadphase finds), not riding the same
  // body, and not a trigger it touched last step (a play-area volume it is inside: the poses at
  // both ends of the step say whether it still is).
  phys::ContactTracker& tracker = m->tracker;
  const bool shortcut = m->sweepShortcut;
  const int serial = rb.m_serial;
  btCollisionObject* const* const first = candidates.data();
  btCollisionObject* const* const last = first + candidates.size();
  for (size_t i = 0; i < sweptCount; ++i) {
    Collider* const c = swept[i];
    const int group = c->m_trigger ? phys::kRidingTrigger : rb.m_kinematic ? phys::kKinematic : phys::kDynamic;
    const int mask = c->m_trigger ? phys::maskOf(phys::kRidingTrigger) : (phys::kStaticTrigger | phys::kRidingTrigger);
    ColliderPath path;
    for (btCollisionObject* const* it = first; it != last; ++it) {
      btCollisionObject* o = *it;
      const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
      if (!proxy || !(proxy->m_collisionFilterGroup & mask) || !(group & proxy->m_collisionFilterMask) ||
          o->getUserIndex2() == serial)
        continue;
      if (o->getUserIndex() == phys::kColliderObject &&
          tracker.touchedLastStep(*c, *static_cast<const Collider*>(o->getUserPointer())))
        continue;
      castAlong(path, rb.m_sweepFrom, rb.m_currPose, c->m_localPose, c->m_sweepReach,
                static_cast<const btConvexShape*>(c->m_shape), *o, shortcut, tracker, *c, group, mask);
    }
  }
  return 1;
}

}  // namespace eng
