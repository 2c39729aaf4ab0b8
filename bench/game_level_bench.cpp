// The whole game inside a level, headless: how long each level scene takes to build, what a
// steady frame of flight costs and allocates, and how the game's physics step compares with
// the Bullet step inside it on the level's own bodies.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/game_flight.h"
#include "bench/support/alloc_counter.h"
#include "engine/physics/physics_world.h"

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// Level load: the frame in which the scene is built (the old scene torn down, every object,
// mesh and collider of the new one made) and the frame after it, in which every component
// starts and the first physics step meets the new colliders. Arg 0 is the free mode.
void BM_LevelLoad(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const std::string scene = level == 0 ? "FREE MODE" : "LEVEL " + std::to_string(level);
  bench::GameFlight g(bench::GameFlight::kMenusOnly);
  double build = 0, first = 0;
  for (auto _ : state) {
    g.world.loadScene(scene);
    auto t0 = Clock::now();
    g.world.tick(g.dt);
    const double b = msSince(t0);
    t0 = Clock::now();
    g.world.tick(g.dt);
    const double f = msSince(t0);
    state.SetIterationTime((b + f) / 1000.0);
    build += b;
    first += f;
    state.PauseTiming();
    g.world.loadScene("Menu");
    g.world.advance(0.5, g.dt);
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["build_ms"] = build / n;
  state.counters["first_frame_ms"] = first / n;
}
BENCHMARK(BM_LevelLoad)->DenseRange(0, 10)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

struct FrameTrace {
  long frame;
  std::uint64_t allocations;
  double time;
  bench::AllocationTrace traces[bench::kMaxTracesPerArm];
  int recorded;  // 0: only Bullet took blocks from the heap (no operator new)
};

// Each allocating frame's first allocation (all of them with ZINDREL_ALLOC_TRACE=all), then
// how many of the traced allocations each site made.
void printTraces(const std::vector<FrameTrace>& traces) {
  std::map<std::string, int> sites;
  for (const FrameTrace& t : traces) {
    const std::string heading = "allocating frame " + std::to_string(t.frame) + " (game time " +
                                std::to_string(t.time) + " s, " + std::to_string(t.allocations) +
                                " allocations), the first from:";
    for (int i = 0; i < t.recorded; ++i)
      ++sites[bench::printAllocationTrace(t.traces[i], i == 0 ? heading : "  and then from:")];
    if (!t.recorded) ++sites["(Bullet's free lists taking a block from the heap)"];
  }
  std::printf("allocation sites (allocations traced there):\n");
  for (const auto& [site, count] : sites) std::printf("  %4d  %s\n", count, site.c_str());
}

// A steady frame of flight on the heaviest level: the autopilot flying the course after the
// first gates, with the HUD, cameras, effects, sound mixing and menus behind it. Heap
// allocations per frame (operator new and Bullet's) are the figure to watch (aim: none).
void BM_SteadyFlightFrame(benchmark::State& state) {
  bench::GameFlight g(10, 0, bench::GameFlight::kFrame, state.range(0) != 0);  // arg: with traffic
  g.untilCourse();
  for (int i = 0; i < 60 * 5 && g.playing(); ++i) g.frame();  // settle: pools and vectors grown
  std::uint64_t allocs = 0;
  long frames = 0, allocating = 0, firstSight = 0, lostSight = 0;
  const eng::PhysicsStats& ps = g.world.subsystem<eng::PhysicsWorld>().stats();
  std::vector<FrameTrace> traces;  // with ZINDREL_ALLOC_TRACE: the first allocation of each frame
  if (bench::allocationTracing()) traces.reserve(2000);
  for (auto _ : state) {
    if (!g.playing()) {
      state.SkipWithError("the attempt ended before the measurement did");
      break;
    }
    const std::uint64_t before = bench::allocationsSoFar();
    const int bodies = ps.bodies;
    bench::armAllocationTrace();
    g.frame();
    const std::uint64_t n = bench::allocationsSoFar() - before;
    if (n > 0 && bench::allocationTracing()) {
      traces.push_back({frames, n, g.world.time().time, {}, 0});
      traces.back().recorded = bench::takeAllocationTraces(traces.back().traces, bench::kMaxTracesPerArm);
    }
    allocs += n;
    allocating += n > 0;
    firstSight += n > 0 && ps.bodies > bodies;
    lostSight += n > 0 && ps.bodies < bodies;
    ++frames;
  }
  if (!traces.empty()) printTraces(traces);
  // Frames that allocate are the ones with an event in them (a gate passed: its children
  // switched, the notification made; a car seen for the first time: its body made); the others
  // allocate nothing.
  state.counters["allocs/frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
  state.counters["allocating_frames"] = static_cast<double>(allocating);
  state.counters["first_sight_frames"] = static_cast<double>(firstSight);  // of those, a car got its body
  state.counters["lost_sight_frames"] = static_cast<double>(lostSight);    // ... or a car went out of view
  state.counters["frames"] = static_cast<double>(frames);
  if (allocating > 0) {
    // An error hides the counters: the message carries the figures.
    static std::string why;
    why = "a steady flight frame allocates: " + std::to_string(allocating) + " of " + std::to_string(frames) +
          " frames, " + std::to_string(allocs) + " allocations (" + std::to_string(firstSight) +
          " frames a car got its body, " + std::to_string(lostSight) + " lost it)";
    bench::failAllocating(state, why.c_str());
  }
}
BENCHMARK(BM_SteadyFlightFrame)->Arg(1)->Arg(0)->Iterations(60 * 30)->Unit(benchmark::kMicrosecond);

// The game's physics step on level 10 (changes and sync in, Bullet, reading contacts back,
// delivering events to the game) against the Bullet step inside it, over 30 s of flight.
void BM_LevelPhysicsStep(benchmark::State& state) {
  bench::GameFlight g(10);
  g.untilCourse();
  double whole = 0, bullet = 0;
  std::int64_t steps = 0;
  for (auto _ : state) {
    eng::PhysicsWorld& p = g.world.subsystem<eng::PhysicsWorld>();
    const std::int64_t before = p.stats().steps;
    g.world.tick(eng::Time::kFixedDeltaTime);  // one frame, one step
    if (p.stats().steps == before) continue;
    const auto& s = p.stats();
    whole += s.syncMicros + s.bulletMicros + s.deriveMicros + s.deliverMicros;
    bullet += s.bulletMicros;
    ++steps;
    if (!g.playing()) break;
  }
  const eng::PhysicsStats& s = g.world.subsystem<eng::PhysicsWorld>().stats();
  state.counters["game_step_us"] = whole / static_cast<double>(steps);
  state.counters["bullet_us"] = bullet / static_cast<double>(steps);
  state.counters["overhead_x"] = whole / bullet;
  state.counters["bodies"] = s.bodies;
  state.counters["static"] = s.staticColliders;
  state.counters["triggers"] = s.triggers;
}
BENCHMARK(BM_LevelPhysicsStep)->Iterations(50 * 30)->Unit(benchmark::kMicrosecond);

}  // namespace
