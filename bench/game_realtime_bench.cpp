// Real-time factor: game seconds simulated per second of wall time, headless, for every level
// flown by the autopilot from the moment the level's play begins until the attempt ends, with
// all of the level's content (landscape, towns, forests, masts, mines, gates, the plane and its
// effects, HUD, cameras, sound mixing and the menus kept alive behind it). One core; each
// iteration is one whole flight. "x_realtime" is the figure to compare across machines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "bench/game_flight.h"
#include "engine/physics/physics_world.h"

namespace {

void BM_LevelFlight(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  double game = 0, wall = 0;
  int frames = 0;
  bool completed = true;
  for (auto _ : state) {
    bench::GameFlight g(level);
    const double start = g.world.time().time;
    const auto t0 = std::chrono::steady_clock::now();
    while (g.playing() && g.world.time().time - start < 400.0) {
      g.frame();
      ++frames;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    game += g.world.time().time - start;
    wall += seconds;
    completed = completed && g.controller() && g.controller()->state == LevelState::Completed;
  }
  state.counters["game_s"] = game / static_cast<double>(state.iterations());
  state.counters["x_realtime"] = game / wall;
  state.counters["us/frame"] = wall * 1e6 / frames;
  if (!completed) state.SkipWithError("the autopilot did not complete the level");
}
BENCHMARK(BM_LevelFlight)->DenseRange(1, 10)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same level flown twice in one iteration, with its traffic and without it (the "Traffic"
// object taken out as the scene loads), so that the ratio of the two real-time factors comes
// from one run on the same machine state. "traffic_cost_x" = x_realtime without / with.
void BM_LevelTrafficCost(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  double rt[2] = {0, 0};
  int maxBodies[2] = {0, 0};
  double physics[2] = {0, 0}, perFrame[2] = {0, 0};
  bool completed = true;
  for (auto _ : state) {
    double total = 0;
    for (int k = 0; k < 2; ++k) {
      bench::GameFlight g(level, 0, bench::GameFlight::kFrame, k == 0);
      const double start = g.world.time().time;
      const auto t0 = std::chrono::steady_clock::now();
      int frames = 0;
      std::int64_t steps = 0;
      physics[k] = 0;
      while (g.playing() && g.world.time().time - start < 400.0) {
        const eng::PhysicsStats& ps = g.world.subsystem<eng::PhysicsWorld>().stats();
        const std::int64_t before = ps.steps;
        g.frame();
        ++frames;
        if (ps.steps != before) {
          physics[k] += ps.syncMicros + ps.bulletMicros + ps.deriveMicros + ps.deliverMicros;  // the frame's last step
          ++steps;
        }
        maxBodies[k] = std::max(maxBodies[k], ps.bodies);
      }
      physics[k] /= static_cast<double>(std::max<std::int64_t>(steps, 1));
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      total += seconds;
      rt[k] = (g.world.time().time - start) / seconds;
      perFrame[k] = seconds * 1e6 / std::max(frames, 1);
      completed = completed && g.controller() && g.controller()->state == LevelState::Completed;
    }
    state.SetIterationTime(total);
  }
  state.counters["x_rt_traffic"] = rt[0];
  state.counters["x_rt_none"] = rt[1];
  state.counters["traffic_cost_x"] = rt[1] / rt[0];
  state.counters["us_frame_traffic"] = perFrame[0];
  state.counters["us_frame_none"] = perFrame[1];
  state.counters["us_step_traffic"] = physics[0];  // one physics step
  state.counters["us_step_none"] = physics[1];
  state.counters["bodies_traffic"] = maxBodies[0];  // the most rigid bodies at once
  state.counters["bodies_none"] = maxBodies[1];
  if (!completed) state.SkipWithError("the autopilot did not complete the level");
}
BENCHMARK(BM_LevelTrafficCost)->DenseRange(1, 10)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Free mode: no course, the autopilot circling; 60 s of game time.
void BM_FreeModeFlight(benchmark::State& state) {
  double game = 0, wall = 0;
  for (auto _ : state) {
    bench::GameFlight g(0);
    const double start = g.world.time().time;
    const auto t0 = std::chrono::steady_clock::now();
    while (g.world.time().time - start < 60.0) g.frame();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    game += g.world.time().time - start;
    wall += seconds;
  }
  state.counters["x_realtime"] = game / wall;
}
BENCHMARK(BM_FreeModeFlight)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
