// Frame cost against the number of traffic-sized bodies in the world: the free mode flown by
// the autopilot with 0, 50, 200 or 800 cars spread over the whole 11 km map, so that most of
// them are far out of view. Each car is what traffic is before and after it is seen: a small
// box mesh with a solid collider, and a 900 kg body with interpolation and continuous
// collision detection given to it the first time a camera sees it (hidden again when no
// camera does). "parked" cars stand on the ground; "driving" ones are moved by code along a
// straight road every step, as a path follower moves traffic.
//
// What should grow with the count is only the small per-car work that exists for every car
// (a moved collider's bounds, a frustum test); contacts and bodies grow with what is seen.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>

#include "bench/game_flight.h"
#include "bench/support/alloc_counter.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_scene.h"

namespace {

constexpr eng::Vec3 kCarSize{2.0f, 1.5f, 4.5f};

// Seen for the first time: becomes a body. Out of every view: gone, as traffic is.
struct TrafficLike : eng::Component {
  void onBecameVisible() override {
    if (getComponent<eng::Rigidbody>()) return;
    auto* rb = gameObject().addComponent<eng::Rigidbody>();
    rb->setMass(900);
    rb->setInterpolate(true);
    rb->setCollisionDetection(eng::CollisionDetection::Continuous);
    rb->setKinematic(driving);
  }
  void onBecameInvisible() override {
    if (gameObject().activeSelf()) gameObject().setActive(false);
  }
  void fixedUpdate() override {
    if (!driving) return;
    const float dt = eng::Time::kFixedDeltaTime;
    travelled += 20.0f * dt;  // 72 km/h along the road, back and forth over 400 m
    const float s = std::fmod(travelled, 800.0f);
    const float along = s < 400.0f ? s : 800.0f - s;
    transform().setPosition(start + heading * along);
  }
  bool driving = false;
  eng::Vec3 start{0.0f}, heading{0.0f, 0.0f, 1.0f};
  float travelled = 0;
};

void addCars(bench::GameFlight& g, int count, bool driving) {
  eng::MeshBuilder mb("bench car");
  mb.box({0, 0, 0}, kCarSize, eng::Color{0.8f, 0.2f, 0.2f, 1.0f});
  const eng::MeshPtr mesh = mb.build();
  const eng::MaterialPtr material = std::make_shared<eng::Material>("bench car");
  eng::PhysicsWorld& physics = g.world.subsystem<eng::PhysicsWorld>();
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-5000.0f, 5000.0f), angle(0.0f, 6.2831853f);
  for (int i = 0; i < count; ++i) {
    const float x = u(rng), z = u(rng);
    eng::RaycastHit hit;
    const float ground = physics.raycast({x, 3000.0f, z}, {0, -1, 0}, 4000.0f, hit) ? hit.point.y : 0.0f;
    eng::GameObject* car = g.world.createObject("Car");
    car->setTag("AI");
    car->transform().setPosition({x, ground + kCarSize.y * 0.5f + 0.05f, z});
    car->addComponent<eng::MeshRenderer>(mesh, material);
    auto* box = car->addComponent<eng::BoxCollider>();
    box->setSize(kCarSize);
    box->setMovable(driving);
    auto* t = car->addComponent<TrafficLike>();
    t->driving = driving;
    t->start = car->transform().position();
    const float a = angle(rng);
    t->heading = {std::sin(a), 0.0f, std::cos(a)};
  }
}

void BM_FrameWithCars(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const bool driving = state.range(1) != 0;
  bench::GameFlight g(0);  // free mode: no course to end the flight
  addCars(g, count, driving);
  for (int i = 0; i < 60 * 3; ++i) g.frame();  // settle: every car's first visibility edge sent
  std::uint64_t allocs = 0;
  long frames = 0;
  int seenMax = 0, awakeMax = 0;
  double physicsMicros = 0;
  eng::PhysicsWorld& physics = g.world.subsystem<eng::PhysicsWorld>();
  const eng::PhysicsStats& s = physics.stats();
  for (auto _ : state) {
    const std::uint64_t before = bench::allocationsSoFar();
    const std::int64_t steps = s.steps;
    g.frame();
    allocs += bench::allocationsSoFar() - before;
    ++frames;
    if (s.steps != steps) physicsMicros += s.syncMicros + s.bulletMicros + s.deriveMicros + s.deliverMicros;
    seenMax = std::max(seenMax, s.bodies);
    awakeMax = std::max(awakeMax, s.bodiesAwake);
  }
  state.counters["physics_us/frame"] = physicsMicros / static_cast<double>(frames);
  state.counters["awake_max"] = awakeMax;
  state.counters["cars"] = count;
  state.counters["bodies_max"] = seenMax;  // the plane and the cars seen so far
  state.counters["pairs"] = s.broadphasePairs;
  state.counters["movable"] = s.movableColliders;
  state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
  state.SetLabel(driving ? "driving" : "parked");
}
BENCHMARK(BM_FrameWithCars)
    ->ArgsProduct({{0, 50, 200, 800}, {0, 1}})
    ->ArgNames({"cars", "driving"})
    ->Iterations(60 * 20)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
