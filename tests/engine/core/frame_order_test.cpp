// The end-of-frame order of the subsystems is fixed: a booted game (which makes the platform
// frame, then the UI, audio, visibility and physics) and a bare test world that makes them the
// other way round see a click and a visibility change of the same frame in the same order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/services.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_scene.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"

namespace {

using Trace = std::vector<std::string>;

struct SeenLog : eng::Component {
  Trace* trace = nullptr;
  void onBecameVisible() override { trace->push_back("visible"); }
};

// The engine subsystems a world holds, by name, in the order their hooks run.
std::vector<std::string> engineOrder(const eng::World& world) {
  std::vector<std::string> out;
  for (eng::Subsystem* s : world.subsystemsInFrameOrder()) {
    if (dynamic_cast<eng::platform::PlatformFrame*>(s)) out.push_back("platform");
    if (dynamic_cast<eng::ui::UiSystem*>(s)) out.push_back("ui");
    if (dynamic_cast<eng::AudioSystem*>(s)) out.push_back("audio");
    if (dynamic_cast<eng::RenderScene*>(s)) out.push_back("visibility");
    if (dynamic_cast<eng::PhysicsWorld*>(s)) out.push_back("physics");
  }
  return out;
}

const std::vector<std::string> kOrder{"platform", "ui", "audio", "visibility", "physics"};

// In one frame: the pointer comes up over a button and a cube comes into a camera's view.
Trace clickAndSightInOneFrame(eng::World& world) {
  Trace trace;
  auto* camGo = world.createObject("OrderCam");
  camGo->transform().setPosition({0, 5000, 0});
  camGo->addComponent<eng::Camera>();
  eng::MeshBuilder b("cube");
  b.box({0, 0, 0}, {1, 1, 1}, eng::Color::white());
  auto* cube = world.createObject("OrderCube");
  cube->transform().setPosition({0, 5000, -1000});  // behind the camera
  cube->addComponent<eng::MeshRenderer>(b.build(), std::make_shared<eng::Material>());
  cube->addComponent<SeenLog>()->trace = &trace;

  auto* canvas = eng::ui::canvas(world, "OrderCanvas", 30000);  // above every screen of the game
  auto* button = eng::ui::button(canvas, "OrderButton", "Order", eng::ui::centered({200, 80}));
  button->onClick.addListener([&trace] { trace.push_back("click"); });
  world.tick(1.0f / 60.0f);
  world.tick(1.0f / 60.0f);
  trace.clear();

  eng::Vec2 at;
  button->getComponent<eng::ui::RectTransform>()->screenCenter(at);
  world.input().postPointer(at, true);
  world.tick(1.0f / 60.0f);
  cube->transform().setPosition({0, 5000, 20});  // in front of it
  world.input().postPointer(at, false);
  world.tick(1.0f / 60.0f);
  return trace;
}

TEST(FrameOrderTest, ABareWorldMadeInReverseRunsTheFixedOrder) {
  eng::LogCapture log;
  eng::World world;
  world.input().setScreenSize({1280, 720});
  world.subsystem<eng::PhysicsWorld>();
  world.subsystem<eng::RenderScene>();
  world.subsystem<eng::AudioSystem>();
  world.subsystem<eng::ui::UiSystem>();
  world.subsystem<eng::platform::PlatformFrame>();
  EXPECT_EQ(engineOrder(world), kOrder);
  EXPECT_EQ(clickAndSightInOneFrame(world), (Trace{"click", "visible"}));
}

TEST(FrameOrderTest, ABootedGameRunsTheSameOrder) {
  eng::LogCapture log;
  testkit::TempDir dir;
  testkit::GameRun run(dir.path());
  run.boot();
  run.world.subsystem<eng::PhysicsWorld>();
  EXPECT_EQ(engineOrder(run.world), kOrder);
  EXPECT_EQ(clickAndSightInOneFrame(run.world), (Trace{"click", "visible"}));
}

// A subsystem made during a walk that sits before the walk's place takes part from the next
// walk; one after it is reached by this one.
struct Counting : eng::Subsystem {
  explicit Counting(eng::World&) {}
  int after = 0;
  void afterLateUpdate() override { ++after; }
};
struct MakesUi : eng::Subsystem {  // a game subsystem: runs after every engine one
  explicit MakesUi(eng::World& w) : world(w) {}
  void afterLateUpdate() override {
    world.subsystem<eng::ui::UiSystem>();
    world.subsystem<Counting>();
    ++calls;
  }
  eng::World& world;
  int calls = 0;
};

TEST(FrameOrderTest, SubsystemsMadeDuringAWalkNeitherRunTwiceNorShiftIt) {
  eng::World world;
  auto& maker = world.subsystem<MakesUi>();
  world.tick(0.1f);
  EXPECT_EQ(maker.calls, 1);
  EXPECT_EQ(world.findSubsystem<Counting>()->after, 1);
  world.tick(0.1f);
  EXPECT_EQ(maker.calls, 2);
  EXPECT_EQ(world.findSubsystem<Counting>()->after, 2);
}

}  // namespace
