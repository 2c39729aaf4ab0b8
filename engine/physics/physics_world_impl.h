// Internal to the physics module: what PhysicsWorld keeps behind its public face.
#pragma once

#include <memory>
#include <vector>

#include "engine/physics/bullet_util.h"
#include "engine/physics/contact_tracker.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/scenery_grid.h"

namespace eng {

// Bullet's group test, plus: the objects of one body never pair with each other (a trigger
// riding a body against the body's own compound, or two triggers of one body).
struct BodyAwareFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    const int b0 = static_cast<const btCollisionObject*>(p0->m_clientObject)->getUserIndex2();
    const int b1 = static_cast<const btCollisionObject*>(p1->m_clientObject)->getUserIndex2();
    return b0 == 0 || b0 != b1;
  }
};

// Bullet's dispatcher, with the tracker at hand for the near callback: a pair of a box or sphere
// trigger and an object whose bounding box lies wholly inside it overlaps for certain, so the
// pair is noted directly instead of running GJK and EPA for its penetration depth (a trigger
// needs no depth, and the play-area volume holds every car deep inside it).
struct PhysicsDispatcher : btCollisionDispatcher {
  explicit PhysicsDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
    setNearCallback(&PhysicsDispatcher::nearCallback);
  }
  static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
  phys::ContactTracker* tracker = nullptr;
  bool containmentShortcut = true;
};

// Bullet's solver, with room for its per-step tables kept ahead: they grow the first time a
// step has more contacts or bodies than any before (a car knocked over in play).
struct PhysicsSolver : btSequentialImpulseConstraintSolver {
  void keepRoom(int contacts, int bodies) {
    m_tmpSolverBodyPool.reserve(bodies);
    m_tmpSolverContactConstraintPool.reserve(contacts);
    m_tmpSolverContactFrictionConstraintPool.reserve(2 * contacts);
    m_orderTmpConstraintPool.reserve(contacts);
    m_orderFrictionConstraintPool.reserve(2 * contacts);
  }
};

struct PhysicsWorld::Impl {
  // Declared before the world that refers to them, so they outlive it.
  BodyAwareFilter filter;
  btSphereShape placeholder{0.01f};  // the shape of a body without solid colliders
  btDefaultCollisionConfiguration config;
  PhysicsDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  PhysicsSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  phys::ContactTracker tracker;
  Impl() {
    dispatcher.tracker = &tracker;
    sweepCandidates.reserve(256);
    sweepScenery.scenery.reserve(256);
  }
  std::vector<Collider*> colliderQueue;      // to (re)place in Bullet before the next step
  std::vector<Rigidbody*> bodyQueue;         // compounds to rebuild
  std::vector<btCollisionShape*> graveyard;  // shapes to free after the queues ran
  std::vector<Rigidbody*> bodies;            // simulated
  std::vector<Rigidbody*> toSweep;           // of this step's bodies
  std::vector<Collider*> movable;            // live colliders flagged movable
  std::vector<btCollisionObject*> movedStatics;
  bool staleBoxes = false;  // a body was turned since the last step and its box not refreshed
  int ridersOwed = 0;       // bodies with m_ridersOwed set
  std::vector<Collider*> scratch;
  std::vector<btCollisionObject*> sweepCandidates;  // of one body's sweep
  // The scenery around the last swept body's path, found with one broadphase query over a box
  // larger than one step needs and kept while the body's steps stay inside it and no scenery
  // came, went or changed its movable flag (sceneryVersion). Movable colliders are never kept.
  struct SweepScenery {
    const Rigidbody* body = nullptr;
    int version = -1;
    btVector3 min{0, 0, 0}, max{0, 0, 0};
    std::vector<btCollisionObject*> scenery;
  } sweepScenery;
  int sceneryVersion = 0;
  bool sweepShortcut = true;
  bool syncShortcut = true;
  phys::SceneryGrid rayScenery;  // the static solids rays walk, rebuilt when sceneryVersion moves
  bool fastRays = true;
};

namespace phys {
Pose worldPose(const Transform& t);
Pose colliderPose(const Collider& c, const Pose& objectPose, const Vec3& scale);  // with its center offset
}  // namespace phys

}  // namespace eng
