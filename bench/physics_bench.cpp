// Physics step costs: a level-sized world of 300 static colliders, 50 triggers (a play-area
// volume around everything and 49 gates) and 100 moving bodies, stepped through the engine, the engine's event
// derivation alone, and the same bodies in bare Bullet for the engine's overhead. The moving-world benchmarks also
// report heap allocations per step (operator new and Bullet's own allocator), which must be zero once the world has
// warmed up: the engine's steps fail the run when they are not.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace {

using eng::Vec3;
constexpr float kDt = eng::Time::kFixedDeltaTime;

// ---- One layout for both worlds -------------------------------------------------------------
struct Box {
  Vec3 pos, size;
};
struct Flyer {
  Vec3 center;
  float radius, omega, phase;
  bool fast;
};
struct Layout {
  std::vector<Box> statics, triggers;
  std::vector<Flyer> flyers;
};

Layout makeLayout(int statics = 300, int triggers = 50, int bodies = 100) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(0, 1);
  Layout l;
  for (int i = 0; i < statics; ++i) {  // buildings on an 800 m square
    const float h = 4 + 16 * u(rng);
    l.statics.push_back({{-400 + 800 * u(rng), h / 2, -400 + 800 * u(rng)}, {6 + 6 * u(rng), h, 6 + 6 * u(rng)}});
  }
  l.triggers.push_back({{0, 50, 0}, {1000, 120, 1000}});  // the play area: every body is inside it
  for (int i = 1; i < triggers; ++i)                      // thin gates in the air
    l.triggers.push_back({{-300 + 600 * u(rng), 10 + 20 * u(rng), -300 + 600 * u(rng)}, {12, 12, 0.5f}});
  for (int i = 0; i < bodies; ++i) {  // circuits: ten planes at 500 km/h, the rest like cars at 72 km/h
    const bool fast = i < 10;
    const float r = 50 + 250 * u(rng);
    const float speed = fast ? 139 : 20;
    l.flyers.push_back(
        {{-100 + 200 * u(rng), 2 + 30 * u(rng), -100 + 200 * u(rng)}, r, speed / r, 6.2831853f * u(rng), fast});
  }
  return l;
}

Vec3 flyerPos(const Flyer& f, double t) {
  const float a = f.phase + f.omega * static_cast<float>(t);
  return f.center + Vec3(std::cos(a), 0, std::sin(a)) * f.radius;
}
Vec3 flyerVel(const Flyer& f, double t) {
  const float a = f.phase + f.omega * static_cast<float>(t);
  return Vec3(-std::sin(a), 0, std::cos(a)) * (f.radius * f.omega);
}

// ---- The engine world ---------------------------------------------------------------------
struct CircuitDriver : eng::Component {
  Flyer flyer;
  eng::Rigidbody* rb = nullptr;
  void onFirstFrame() override { rb = getComponent<eng::Rigidbody>(); }
  void fixedUpdate() override { rb->setLinearVelocity(flyerVel(flyer, world().time().fixedTime())); }
};

struct Counter : eng::Component {  // listens, as gates and planes do
  long long n = 0;
  void onTriggerEnter(eng::Collider&) override { ++n; }
  void onTriggerStay(eng::Collider&) override { ++n; }
  void onTriggerExit(eng::Collider&) override { ++n; }
  void onCollisionEnter(const eng::Collision&) override { ++n; }
};

struct EngineScene {
  eng::World world;
  std::vector<eng::Rigidbody*> bodies;
  explicit EngineScene(const Layout& l, bool moving = true) {
    auto addBox = [&](const char* name, const Box& b, bool trigger) {
      auto* go = world.createObject(name);
      go->transform().setPosition(b.pos);
      auto* c = go->addComponent<eng::BoxCollider>();
      c->setSize(b.size);
      c->setTrigger(trigger);
      return go;
    };
    addBox("Ground", {{0, -1, 0}, {1000, 2, 1000}}, false);
    for (auto& b : l.statics) addBox("Building", b, false);
    for (auto& b : l.triggers) addBox("Gate", b, true)->addComponent<Counter>();
    for (auto& f : l.flyers) {
      auto* go = addBox("Plane", {moving ? flyerPos(f, 0) : f.center + Vec3(0, 0, 0), {2, 1, 4}}, false);
      if (!moving) go->transform().setPosition({f.center.x, 0.5f, f.center.z});
      auto* rb = go->addComponent<eng::Rigidbody>();
      rb->setMass(1000);
      rb->setUseGravity(!moving);
      if (f.fast) rb->setCollisionDetection(eng::CollisionDetection::Continuous);
      if (moving) go->addComponent<CircuitDriver>()->flyer = f;
      go->addComponent<Counter>();
      bodies.push_back(rb);
    }
  }
  eng::PhysicsWorld& physics() { return world.subsystem<eng::PhysicsWorld>(); }
};

void report(benchmark::State& state, eng::PhysicsWorld& p, std::uint64_t allocs, long long steps, double bullet,
            double derive, double deliver) {
  const auto& s = p.stats();
  state.counters["awake"] = s.bodiesAwake;
  state.counters["pairs"] = s.broadphasePairs;
  state.counters["triggerPairs"] = s.triggerPairs;
  state.counters["collisionPairs"] = s.collisionPairs;
  state.counters["sweeps"] = s.sweeps;
  state.counters["allocs/step"] = static_cast<double>(allocs) / static_cast<double>(steps);
  state.counters["bullet_us"] = bullet / static_cast<double>(steps);
  state.counters["derive_us"] = derive / static_cast<double>(steps);
  state.counters["deliver_us"] = deliver / static_cast<double>(steps);
}

// Ticks with exactly one physics step each (fixedUpdate of the drivers, sync, Bullet, events),
// after `warmUp` of them: pairs, pools and vectors grown, parked bodies asleep.
void stepEngine(benchmark::State& state, bool moving, int warmUp) {
  EngineScene scene(makeLayout(), moving);
  for (int i = 0; i < warmUp; ++i) scene.world.tick(kDt);
  long long steps = 0;
  double bullet = 0, derive = 0, deliver = 0;
  const std::uint64_t a0 = bench::allocationsSoFar();
  for (auto _ : state) {
    scene.world.tick(kDt);
    const auto& s = scene.physics().stats();
    bullet += s.bulletMicros;
    derive += s.deriveMicros;
    deliver += s.deliverMicros;
    ++steps;
  }
  const std::uint64_t allocs = bench::allocationsSoFar() - a0;
  report(state, scene.physics(), allocs, steps, bullet, derive, deliver);
  if (allocs > 0) bench::failAllocating(state, "a steady physics step allocates");
}

void BM_EngineStep(benchmark::State& state) { stepEngine(state, true, 100); }
BENCHMARK(BM_EngineStep)->Unit(benchmark::kMicrosecond);

// The same world with its bodies parked on the ground: once they sleep a step should cost
// next to nothing, however much scenery there is.
void BM_EngineStepAsleep(benchmark::State& state) { stepEngine(state, false, 300); }
BENCHMARK(BM_EngineStepAsleep)->Unit(benchmark::kMicrosecond);

// Event derivation alone (sync out, sweeps, manifolds, diff), timed by the engine's own clock
// inside each step.
void BM_EventDerivation(benchmark::State& state) {
  EngineScene scene(makeLayout());
  for (int i = 0; i < 100; ++i) scene.world.tick(kDt);
  for (auto _ : state) {
    scene.world.tick(kDt);
    state.SetIterationTime(scene.physics().stats().deriveMicros * 1e-6);
  }
  state.counters["triggerPairs"] = scene.physics().stats().triggerPairs;
  state.counters["sweeps"] = scene.physics().stats().sweeps;
}
BENCHMARK(BM_EventDerivation)->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---- Bare Bullet ----------------------------------------------------------------------------
// The same objects set up the way a careful Bullet user would: static scenery as static rigid
// bodies, triggers as no-response objects in their own group, boxes only refreshed when active.
struct BulletScene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<btRigidBody*> bodies;
  std::vector<Flyer> flyers;
  double time = 0;

  bool parked;
  explicit BulletScene(const Layout& l, bool moving = true) : parked(!moving) {
    world.setForceUpdateAllAabbs(false);
    auto shape = [&](const Vec3& size) {
      shapes.push_back(std::make_unique<btBoxShape>(btVector3(size.x / 2, size.y / 2, size.z / 2)));
      return shapes.back().get();
    };
    auto addStatic = [&](const Box& b) {
      auto* body = new btRigidBody(0, nullptr, shape(b.size));
      body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(b.pos.x, b.pos.y, b.pos.z)));
      world.addRigidBody(body, btBroadphaseProxy::StaticFilter,
                         btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      objects.emplace_back(body);
    };
    addStatic({{0, -1, 0}, {1000, 2, 1000}});
    for (auto& b : l.statics) addStatic(b);
    for (auto& b : l.triggers) {
      auto* o = new btCollisionObject();
      o->setCollisionShape(shape(b.size));
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(b.pos.x, b.pos.y, b.pos.z)));
      o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      world.addCollisionObject(
          o, btBroadphaseProxy::SensorTrigger,
          btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter ^ btBroadphaseProxy::SensorTrigger);
      objects.emplace_back(o);
    }
    btCollisionShape* planeShape = shape({2, 1, 4});
    for (auto& f : l.flyers) {
      btVector3 inertia;
      planeShape->calculateLocalInertia(1000, inertia);
      auto* body = new btRigidBody(1000, nullptr, planeShape, inertia);
      const Vec3 p = moving ? flyerPos(f, 0) : Vec3(f.center.x, 0.5f, f.center.z);
      body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
      world.addRigidBody(body);
      if (moving) body->setGravity(btVector3(0, 0, 0));
      if (f.fast) {
        body->setCcdMotionThreshold(0.5f);
        body->setCcdSweptSphereRadius(0.4f);
      }
      objects.emplace_back(body);
      bodies.push_back(body);
      flyers.push_back(f);
    }
  }
  void step() {
    for (size_t i = 0; i < bodies.size() && !parked; ++i) {
      const Vec3 v = flyerVel(flyers[i], time);
      bodies[i]->setLinearVelocity(btVector3(v.x, v.y, v.z));
      bodies[i]->activate();
    }
    world.stepSimulation(kDt, 0, kDt);
    time += kDt;
  }
  ~BulletScene() {
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
};

void BM_BareBulletStep(benchmark::State& state) {
  BulletScene scene(makeLayout());
  for (int i = 0; i < 100; ++i) scene.step();
  long long steps = 0;
  const std::uint64_t a0 = bench::allocationsSoFar();
  for (auto _ : state) {
    scene.step();
    ++steps;
  }
  state.counters["pairs"] = scene.world.getPairCache()->getNumOverlappingPairs();
  state.counters["allocs/step"] = static_cast<double>(bench::allocationsSoFar() - a0) / static_cast<double>(steps);
}
BENCHMARK(BM_BareBulletStep)->Unit(benchmark::kMicrosecond);

void BM_BareBulletStepAsleep(benchmark::State& state) {
  BulletScene scene(makeLayout(), false);
  for (int i = 0; i < 300; ++i) scene.step();
  for (auto _ : state) scene.step();
  int awake = 0;
  for (auto* b : scene.bodies) awake += b->isActive();
  state.counters["awake"] = awake;
}
BENCHMARK(BM_BareBulletStepAsleep)->Unit(benchmark::kMicrosecond);

}  // namespace
