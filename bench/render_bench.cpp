// Rendering costs. Run under a display (xvfb-run -a -s '-screen 0 1280x720x24') or with
// SDL_VIDEODRIVER=offscreen.
//   BM_WindowedFrame   a test scene of about 50,000 triangles, 300 objects and 200 particles at
//                      1280×720: median CPU time of a frame (tick, culling, buffers and GL
//                      submission; what a phone's CPU pays), the same with glFinish (what the
//                      software rasteriser adds here), draw calls and triangles.
//   BM_Visibility800   the visibility pass over 800 renderers with most out of view.
//   BM_LevelDrawCalls  every level flown by the autopilot with its traffic and drawn every
//                      frame (640×360, 16:9 as the game's default view): the most draw calls
//                      of any frame, and the mean.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "bench/game_flight.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_scene.h"
#include "engine/window/sdl_window.h"

namespace {

using eng::Color;
using eng::Vec3;

// Running totals that place() adds to while buildScene() fills the world. Triangles are summed per
// placed object, before any culling, so the figure can differ from what a frame draws. The camera
// and the sun are not counted, and the particle systems add to objects only.
struct Scene {
  int triangles = 0;
  int objects = 0;
};

// Many objects share one mesh and one material; the mesh's triangle count is still added for each
// placement, so 120 trees count 120 times.
eng::MeshRenderer* place(eng::World& w, const eng::MeshPtr& mesh, const eng::MaterialPtr& mat, const Vec3& at,
                         float yaw, Scene& s) {
  auto* go = w.createObject(mesh->name());
  go->transform().setPosition(at);
  go->transform().setEulerAngles({0, yaw, 0});
  s.triangles += mesh->triangleCount();
  ++s.objects;
  auto* r = go->addComponent<eng::MeshRenderer>(mesh, mat);
  r->setStatic(true);
  return r;
}

Scene buildScene(eng::World& w) {
  Scene s;
  auto* camGo = w.createObject("Main Camera");
  camGo->setTag("MainCamera");
  camGo->transform().setPosition({0, 60, -260});
  camGo->transform().setEulerAngles({12, 0, 0});
  camGo->addComponent<eng::Camera>()->farClipPlane = 2000;
  w.createObject("Sun")->addComponent<eng::Light>()->transform().setEulerAngles({50, -40, 0});

  auto lit = std::make_shared<eng::Material>("Lit");
  eng::MeshBuilder terrain("terrain");
  // The height function stays within -8 to 8, and vertices above 2 get the first of the two
  // greens. Objects are placed without sampling it, so some stand above or below the surface.
  terrain.terrainGrid(
      {-400, 0, -200}, 800, 800, 100, 100,
      [](float x, float z) { return 8.0f * std::sin(x * 0.02f) * std::cos(z * 0.015f); },
      [](float, float, float y, const Vec3&) {
        return y > 2 ? Color{0.35f, 0.6f, 0.25f} : Color{0.45f, 0.65f, 0.3f};
      });
  place(w, terrain.build(), lit, {0, 0, 0}, 0, s);

  eng::MeshBuilder tree("tree");
  tree.cylinder({0, 0, 0}, 0.5f, 3, 6, {0.4f, 0.25f, 0.1f});
  tree.cone({0, 3, 0}, 3, 8, 8, {0.1f, 0.45f, 0.15f});
  const eng::MeshPtr treeMesh = tree.build();
  eng::MeshBuilder car("car");
  car.box({0, 0.6f, 0}, {2, 1.2f, 4.5f}, {0.8f, 0.1f, 0.1f});
  car.box({0, 1.5f, -0.3f}, {1.8f, 0.7f, 2.2f}, {0.2f, 0.2f, 0.3f});
  const eng::MeshPtr carMesh = car.build();
  eng::MeshBuilder gate("gate");
  gate.torus({0, 0, 0}, 12, 1.2f, 32, 10, {1.0f, 0.85f, 0.1f});
  const eng::MeshPtr gateMesh = gate.build();
  eng::MeshBuilder house("house");
  house.box({0, 3, 0}, {8, 6, 10}, {0.9f, 0.85f, 0.75f});
  house.extrude({{-4.5f, -5.5f}, {4.5f, -5.5f}, {4.5f, 5.5f}, {-4.5f, 5.5f}}, 6, 6.3f, {0.6f, 0.2f, 0.15f});
  house.cone({0, 6.3f, 0}, 6, 3, 4, {0.6f, 0.2f, 0.15f});
  const eng::MeshPtr houseMesh = house.build();

  // Rows of 20 trees: the remainder picks the column and the integer division the row. Tree 25 is
  // column 5, row 1, at x = -175, z = -10.
  for (int i = 0; i < 120; ++i)
    place(w, treeMesh, lit, {-350.0f + (i % 20) * 35.0f, 0, -100.0f + (i / 20) * 90.0f}, i * 37.0f, s);
  // Two lanes 6 apart in z: odd cars take the far lane and are turned by 180 degrees.
  for (int i = 0; i < 80; ++i)
    place(w, carMesh, lit, {-200.0f + i * 5.0f, 0, 20.0f + (i % 2) * 6.0f}, (i % 2) * 180.0f, s);
  // Five columns centred on x = 0 (-120 to 120) in eight rows, all at height 30.
  for (int i = 0; i < 40; ++i) place(w, gateMesh, lit, {(i % 5 - 2) * 60.0f, 30, 50.0f + (i / 5) * 60.0f}, 0, s);
  // 59 houses bring the meshes to 300 with the terrain, 120 trees, 80 cars and 40 gates; the two
  // particle systems below make the reported object count 302.
  for (int i = 0; i < 59; ++i)
    place(w, houseMesh, lit, {-300.0f + (i % 15) * 40.0f, 0, 200.0f + (i / 15) * 40.0f}, i * 90.0f, s);

  auto flame = std::make_shared<eng::Material>("Flame", Color::white(), eng::BlendMode::Additive);
  for (int k = 0; k < 2; ++k) {
    auto* fx = w.createObject("Fx");
    fx->transform().setPosition({-20.0f + k * 40.0f, 20, 0});
    auto* ps = fx->addComponent<eng::ParticleSystem>();
    ps->setSharedMaterial(flame);
    ps->main().startLifetime = 1.0f;
    ps->main().startSize = 2;
    ps->main().startSpeed = 6;
    ps->main().startColor = {1, 0.6f, 0.2f, 0.8f};
    ps->emission().rateOverTime = 100;  // 100 alive at a time each
    ++s.objects;
  }
  return s;
}

// Takes the vector by value so that sorting leaves the caller's samples in order. An even count
// gives the upper of the two middle values: for 200 samples, the 101st smallest. An empty vector
// gives 0.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Each frame yields three nested times from the same start: events and tick, then up to the end of
// submission, then up to the end of the swap.
void BM_WindowedFrame(benchmark::State& state) {
  eng::World world;
  const Scene scene = buildScene(world);
  eng::window::Options o;
  // With vsync on, the swap could wait for the display and that wait would count in the full frame
  // time.
  o.vsync = false;
  auto win = eng::window::SdlWindow::open(o, false);
  if (!win) {
    state.SkipWithError("no GL window");
    return;
  }
  // One second equals the particle lifetime, so by then as many die as are born.
  world.advance(1.0);  // particles reach their steady count
  std::vector<double> cpu, full, tick;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    win->pumpEvents(world);
    world.tick(1.0f / 60.0f);
    tick.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    win->renderFrame(world, 0, win->drawableWidth(), win->drawableHeight(), false);
    // Read before glFinish, which blocks until the GL work is done; taken later, the CPU figure
    // would include the rasteriser's time.
    const auto t1 = Clock::now();
    glFinish();
    win->swap();
    const auto t2 = Clock::now();
    cpu.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    full.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
  }
  // These statistics are read after the loop, so they describe the last frame, unlike the medians
  // over all frames.
  const eng::FrameStats& st = eng::RenderScene::of(world).stats;
  state.counters["cpu_ms_median"] = median(cpu);
  state.counters["with_finish_ms_median"] = median(full);
  state.counters["tick_ms_median"] = median(tick);
  state.counters["draw_calls"] = st.drawCalls;
  state.counters["triangles_drawn"] = st.triangles;
  state.counters["scene_triangles"] = scene.triangles;
  state.counters["objects"] = scene.objects;
  state.counters["particles"] = st.particles;
  state.counters["cull_ms"] = st.cullMs;
  state.counters["build_ms"] = st.buildMs;
  state.counters["submit_ms"] = st.submitMs;
}
// The fixed count gives each median 200 samples.
BENCHMARK(BM_WindowedFrame)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// Times the visibility pass by itself: the world is never ticked, and only the camera's yaw
// changes between passes.
void BM_Visibility800(benchmark::State& state) {
  eng::World world;
  auto* cam = world.createObject("Cam")->addComponent<eng::Camera>();
  cam->farClipPlane = 600;
  eng::MeshBuilder b("car");
  b.box({0, 0, 0}, {2, 1.5f, 4}, Color::white());
  const eng::MeshPtr mesh = b.build();
  auto mat = std::make_shared<eng::Material>();
  for (int i = 0; i < 800; ++i) {
    auto* go = world.createObject("Car");
    // The cars form one full turn of a spiral (800 × 0.45 = 360 degrees) with radii from 50 to
    // 849. Car 200 is at 90 degrees, 250 out along x; those after car 550 are farther from the
    // camera than its far clip distance.
    const float a = i * 0.45f * eng::math::kDeg2Rad;
    go->transform().setPosition({std::sin(a) * (50.0f + i), 0, std::cos(a) * (50.0f + i)});
    auto* r = go->addComponent<eng::MeshRenderer>(mesh, mat);
    r->setStatic((i % 4) != 0);  // a quarter of them move (traffic)
  }
  auto& rs = eng::RenderScene::of(world);
  float yaw = 0;
  for (auto _ : state) {
    // Half a degree per pass keeps changing which cars are in view; 720 passes make a full turn.
    yaw += 0.5f;
    cam->transform().setEulerAngles({0, yaw, 0});
    rs.afterLateUpdate();
  }
  // Counts the cars visible at the final yaw only, so it varies with the number of iterations run.
  int seen = 0;
  for (auto* r : rs.renderers()) seen += r->isVisible();
  state.counters["visible"] = seen;
}
BENCHMARK(BM_Visibility800)->Unit(benchmark::kMicrosecond);

// One iteration is a whole flight with its own game and window, so the reported time includes
// setting them up.
void BM_LevelDrawCalls(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  for (auto _ : state) {
    bench::GameFlight g(level);
    eng::window::Options o;
    o.vsync = false;
    o.width = 640;
    o.height = 360;
    auto win = eng::window::SdlWindow::open(o, true);
    if (!win) {
      state.SkipWithError("no GL window");
      return;
    }
    // Input gets the same size that renderFrame is given below.
    g.world.input().setScreenSize({static_cast<float>(o.width), static_cast<float>(o.height)});
    const eng::FrameStats& st = eng::RenderScene::of(g.world).stats;
    int most = 0;
    double sum = 0;
    long frames = 0;
    // Runs before the loop, so nothing it does enters the draw call figures.
    g.untilCourse();
    while (g.playing()) {
      win->pumpEvents(g.world);
      g.frame();
      win->renderFrame(g.world, 0, o.width, o.height, false);
      win->swap();
      most = std::max(most, st.drawCalls);
      sum += st.drawCalls;
      ++frames;
    }
    state.counters["max_draw_calls"] = most;
    // A flight that ends before its first drawn frame reports 0 instead of dividing by zero.
    state.counters["mean_draw_calls"] = frames ? sum / static_cast<double>(frames) : 0.0;
    state.counters["frames"] = static_cast<double>(frames);
  }
}
// Levels 1 to 10, one flight each; the counters are assigned inside the loop, so further
// iterations would overwrite them.
BENCHMARK(BM_LevelDrawCalls)->DenseRange(1, 10)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
