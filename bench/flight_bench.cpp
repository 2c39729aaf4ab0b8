// Per-step and per-frame costs of the flight pieces: one flight-model physics step, one HUD
// frame (its physics-step measurement and its frame update) and one wing-and-flame animation
// frame, each on a full plane from the game's content. Each asserts that it allocates nothing
// once warmed up. A whole flight scene's frame is reported too, for its allocations per frame.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/support/alloc_counter.h"
#include "content/hud/flight_hud.h"
#include "content/planes/planes.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "src/flight/controls_manager.h"
#include "src/flight/fighter_animation_system.h"
#include "src/flight/fighter_simple_flight_system.h"
#include "src/hud/fighter_hud_system.h"
#include "src/level/player_controller.h"

namespace {

using namespace Korvane::FighterGame;

struct Scene {
  eng::World world;
  eng::GameObject* plane = nullptr;
  FighterHUDSystem* hud = nullptr;

  explicit Scene(bool withScreens) {
    world.input().setScreenSize({1280, 720});
    if (withScreens) {
      content::makeCameraRig(world);
      hud = content::makeCockpitHud(world)->getComponent<FighterHUDSystem>();
      content::makeControlsCanvas(world);
    }
    plane = content::makePlane(world, 2);
    plane->addComponent<PlayerController>();
    plane->transform().setPosition({0, 300, 0});
    for (int i = 0; i < 10; ++i) world.tick(eng::Time::kFixedDeltaTime);
    if (auto* c = ControlsManager::instance.get()) c->start();
  }
};

// Runs `body` once per iteration, counting only the body's own allocations (the benchmark
// library allocates when a run starts), and fails the run if the body allocated at all.
template <class F>
void runWithoutAllocations(benchmark::State& state, F&& body) {
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    const std::uint64_t before = bench::allocationsSoFar();
    body();
    allocs += bench::allocationsSoFar() - before;
  }
  state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
  if (allocs > 0) bench::failAllocating(state, "allocates in steady state");
}

// Inputs that keep every branch busy: throttle up and down, turns held and released.
float wave(int i, int period) { return std::sin(static_cast<float>(i) * 6.2831853f / static_cast<float>(period)); }

void BM_FlightStep(benchmark::State& state) {
  Scene s(false);
  auto* flight = s.plane->getComponent<FighterSimpleFlightSystem>();
  for (int i = 0; i < 100; ++i) flight->FlightMotionControl(1, 0.5f, -0.3f, 0.2f);
  int i = 0;
  runWithoutAllocations(state, [&] {
    flight->FlightMotionControl(wave(i, 700), wave(i, 90), i % 50 < 25 ? 0.0f : -0.4f, wave(i, 130));
    benchmark::DoNotOptimize(flight->m_TargetRotation);
    ++i;
  });
}
BENCHMARK(BM_FlightStep);

void BM_HudFrame(benchmark::State& state) {
  Scene s(true);
  FighterHUDSystem* hud = s.hud;
  hud->isInCockpit = true;
  eng::Transform& t = s.plane->transform();
  hud->fixedUpdate();
  hud->update();
  int i = 0;
  runWithoutAllocations(state, [&] {
    // The plane moves and turns, so every read-out and rectangle changes each frame.
    t.setPositionAndRotation(t.position() + t.forward() * 3.0f,
                             eng::math::euler(wave(i, 200) * 40, static_cast<float>(i % 360), wave(i, 77) * 60));
    hud->fixedUpdate();
    hud->update();
    ++i;
  });
}
BENCHMARK(BM_HudFrame);

void BM_AnimationFrame(benchmark::State& state) {
  Scene s(false);
  auto* anim = s.plane->getComponent<FighterAnimationSystem>();
  anim->update();
  int i = 0;
  runWithoutAllocations(state, [&] {
    anim->AnimationSystemInterface(wave(i, 300), wave(i, 70), wave(i, 110), wave(i, 50));
    anim->update();
    ++i;
  });
}
BENCHMARK(BM_AnimationFrame);

// The whole flight scene ticking at 60 frames per second: plane, physics, hub, providers,
// animation and flames, HUD, controls and camera rig (and the engine's UI and visibility).
void BM_FlightSceneFrame(benchmark::State& state) {
  Scene s(true);
  for (int i = 0; i < 120; ++i) s.world.tick(1.0f / 60.0f);
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    const std::uint64_t before = bench::allocationsSoFar();
    s.world.tick(1.0f / 60.0f);
    allocs += bench::allocationsSoFar() - before;
  }
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FlightSceneFrame);

}  // namespace
