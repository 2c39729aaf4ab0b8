// Became-visible / became-invisible callbacks from frustum tests against every enabled camera.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_scene.h"

namespace {

using eng::Vec3;

// Checks when renderers gain and lose visibility as cameras turn, filter by layer or are switched
// off. The fixture holds one world, a shared cube mesh and a camera; the tests place cubes, step
// the world with frame() and then read the counters raised by the callbacks beside the renderer's
// own isVisible(). A counter rises on a change of state, not once per frame, so totals build up
// through a test and a step relies on the ones before it.
struct VisibilityLog : eng::Component {
  int visible = 0, invisible = 0;
  void onBecameVisible() override { ++visible; }
  void onBecameInvisible() override { ++invisible; }
};

class VisibilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cube = [] {
      eng::MeshBuilder b("cube");
      b.box({0, 0, 0}, {1, 1, 1}, eng::Color::white());
      return b.build();
    }();
    auto* camGo = world.createObject("Cam");
    cam = camGo->addComponent<eng::Camera>();
  }
  // The log goes on the renderer's own object, where the callbacks are delivered to sibling
  // components. It is handed back through the second argument, which is written unchecked and so
  // must not be null.
  eng::MeshRenderer* makeCube(const Vec3& at, VisibilityLog** log) {
    auto* go = world.createObject("Cube");
    go->transform().setPosition(at);
    auto* r = go->addComponent<eng::MeshRenderer>(cube, std::make_shared<eng::Material>());
    *log = go->addComponent<VisibilityLog>();
    return r;
  }
  void frame() { world.tick(1.0f / 60.0f); }

  eng::World world;
  eng::MeshPtr cube;
  eng::Camera* cam = nullptr;
};

TEST_F(VisibilityTest, TurningTowardsAndAwaySendsEachEdgeOnce) {
  VisibilityLog* log = nullptr;
  auto* r = makeCube({0, 0, 20}, &log);
  frame();
  EXPECT_EQ(log->visible, 1);
  EXPECT_TRUE(r->isVisible());
  frame();
  EXPECT_EQ(log->visible, 1);  // no repeat while it stays in view

  cam->transform().setEulerAngles({0, 180, 0});  // look the other way
  frame();
  EXPECT_EQ(log->invisible, 1);
  EXPECT_FALSE(r->isVisible());
  frame();
  EXPECT_EQ(log->invisible, 1);

  cam->transform().setEulerAngles({0, 20, 0});  // still inside a 60-degree view
  frame();
  EXPECT_EQ(log->visible, 2);
}

TEST_F(VisibilityTest, ObjectsBeyondTheFarPlaneOrBehindAreNotSeen) {
  VisibilityLog *far = nullptr, *behind = nullptr, *near = nullptr;
  // All three cubes lie on the camera's axis, so depth alone decides: 999 has to fall within the
  // default far plane and 2000 beyond it.
  makeCube({0, 0, 2000}, &far);
  makeCube({0, 0, -10}, &behind);
  makeCube({0, 0, 999}, &near);
  frame();
  EXPECT_EQ(far->visible, 0);
  EXPECT_EQ(behind->visible, 0);
  EXPECT_EQ(near->visible, 1);
}

TEST_F(VisibilityTest, ADisabledRendererIsNeverVisibleAndDisablingASeenOneEndsItsVisibility) {
  VisibilityLog* log = nullptr;
  auto* r = makeCube({0, 0, 10}, &log);
  r->setEnabled(false);
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(log->visible, 0);
  EXPECT_FALSE(r->isVisible());

  r->setEnabled(true);
  frame();
  EXPECT_EQ(log->visible, 1);
  // The flag must drop at once, before another frame runs, while the callback's count is read only
  // after the next tick.
  r->setEnabled(false);
  EXPECT_FALSE(r->isVisible());
  frame();
  EXPECT_EQ(log->invisible, 1);
  r->setEnabled(true);
  frame();
  EXPECT_EQ(log->visible, 2);
  r->gameObject().setActive(false);  // hiding the object hides its renderer
  frame();
  EXPECT_EQ(log->invisible, 2);
}

TEST_F(VisibilityTest, HidingTheObjectFromItsOwnCallbackIsSafe) {
  // Traffic hides itself when it leaves the view; the pass must survive lists changing under it.
  struct HideWhenUnseen : eng::Component {
    void onBecameInvisible() override { gameObject().setActive(false); }
  };
  std::vector<eng::GameObject*> cars;
  for (int i = 0; i < 20; ++i) {
    VisibilityLog* log = nullptr;
    // The cubes span x from -10 to 9 at depth 15, at most about 34 degrees off axis, so the first
    // frame sees them all. One that started out of view would get no invisible edge and would stay
    // active.
    auto* r = makeCube({static_cast<float>(i - 10), 0, 15}, &log);
    r->gameObject().addComponent<HideWhenUnseen>();
    cars.push_back(&r->gameObject());
  }
  frame();
  cam->transform().setEulerAngles({0, 180, 0});
  frame();
  for (auto* go : cars) EXPECT_FALSE(go->activeSelf());
  // Hiding an object takes its renderer off the scene's list, so the list empties while the
  // callbacks are still being delivered.
  EXPECT_TRUE(eng::RenderScene::of(world).renderers().empty());
}

TEST_F(VisibilityTest, AnyEnabledCameraCountsAndTheCullingMaskDecides) {
  VisibilityLog* log = nullptr;
  auto* r = makeCube({0, 0, -30}, &log);  // behind the first camera
  auto* second = world.createObject("Rear")->addComponent<eng::Camera>();
  second->transform().setEulerAngles({0, 180, 0});
  second->cullingMask = eng::layers::mask(eng::layers::kUI);
  frame();
  EXPECT_EQ(log->visible, 0);  // wrong layer for the rear camera

  second->cullingMask = eng::layers::kEverything;
  frame();
  EXPECT_EQ(log->visible, 1);
  second->setEnabled(false);
  frame();
  EXPECT_EQ(log->invisible, 1);
  // The first camera now faces the cube, but its mask leaves out the cube's new layer and the
  // second camera is off, so the count stays at 1.
  r->gameObject().setLayer(eng::layers::kUI);
  cam->transform().setEulerAngles({0, 180, 0});
  cam->cullingMask = ~eng::layers::mask(eng::layers::kUI);
  frame();
  EXPECT_EQ(log->visible, 1);
}

TEST_F(VisibilityTest, NoCameraMeansNothingIsVisible) {
  VisibilityLog* log = nullptr;
  makeCube({0, 0, 10}, &log);
  cam->setEnabled(false);
  frame();
  EXPECT_EQ(log->visible, 0);
}

TEST_F(VisibilityTest, ComponentsAddedByTheCallbackDoNotBreakDelivery) {
  struct AddOnSight : eng::Component {
    void onBecameVisible() override { gameObject().addComponent<VisibilityLog>(); }
  };
  VisibilityLog* log = nullptr;
  auto* r = makeCube({0, 0, 10}, &log);
  r->gameObject().addComponent<AddOnSight>();
  frame();
  EXPECT_EQ(log->visible, 1);
  // Two logs also show that the adding callback ran once; the one from makeCube was attached first
  // and is expected at index 0.
  std::vector<VisibilityLog*> logs;
  r->gameObject().getComponents(logs);
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_EQ(logs[1]->visible, 0);  // it did not exist when the edge happened
}

TEST_F(VisibilityTest, ManyRenderersMostlyOutOfViewAreEachDecidedRight) {
  std::vector<std::pair<eng::MeshRenderer*, VisibilityLog*>> all;
  for (int i = 0; i < 800; ++i) {
    VisibilityLog* log = nullptr;
    // 800 steps of 0.45 degrees make 360, starting straight ahead at z = 100. Static and moving
    // renderers alternate, so both kinds meet every part of the view's edge.
    const float angle = static_cast<float>(i) * 0.45f * eng::math::kDeg2Rad;  // a full circle
    auto* r = makeCube({std::sin(angle) * 100.0f, 0, std::cos(angle) * 100.0f}, &log);
    r->setStatic((i % 2) == 0);
    all.emplace_back(r, log);
  }
  frame();
  int seen = 0;
  for (auto& [r, log] : all) {
    const Vec3 s = cam->worldToViewportPoint(r->transform().position());
    // Viewport x runs from 0 to 1 across the view. Centres just around either edge are left
    // undecided, since a cube's box can reach into view when its centre does not. The sign of z is
    // needed because a point behind the camera can also project between 0 and 1.
    const bool inside = s.z > 0 && s.x > 0.02f && s.x < 0.98f;
    const bool outside = s.z < 0 || s.x < -0.05f || s.x > 1.05f;
    if (inside) {
      EXPECT_TRUE(r->isVisible());
    }
    if (outside) {
      EXPECT_FALSE(r->isVisible());
    }
    seen += r->isVisible();
  }
  EXPECT_GT(seen, 50);
  // 91 of 360 degrees over 800 cubes gives about 202, well inside both limits.
  EXPECT_LT(seen, 260);  // about a quarter of the circle: 91 degrees across at 16:9
}

}  // namespace
