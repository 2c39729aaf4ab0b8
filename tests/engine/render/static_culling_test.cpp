// The tree of static boxes sees exactly what testing every renderer against every camera sees:
// a field of static and moving renderers of every size, on two layers, is looked at from a
// table of camera poses while static renderers are moved (with and without saying so),
// switched off and on, and new ones added; after every frame each renderer's visibility, its
// edges and the draw path's list are checked against the plain test.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_scene.h"

namespace {

using eng::Vec3;

struct EdgeLog : eng::Component {
  int visible = 0, invisible = 0;
  void onBecameVisible() override { ++visible; }
  void onBecameInvisible() override { ++invisible; }
};

struct Pose {
  Vec3 position;
  Vec3 euler;
  float fov, farPlane;
};

// Across the field, at its edges and above it; level, pitched down, straight down, rolled,
// looking up and out of the field; narrow and wide, short and long.
const Pose kPoses[] = {
    {{0, 50, -1200}, {10, 0, 0}, 60, 4000},      {{0, 50, 0}, {5, 90, 0}, 60, 600},
    {{300, 400, 300}, {90, 0, 0}, 60, 1000},     {{-900, 30, 800}, {0, 135, 25}, 45, 2500},
    {{1200, 5, 1200}, {-20, -135, 0}, 90, 3000}, {{0, 2000, 0}, {60, 10, 0}, 30, 5000},
    {{40, 2, -35}, {0, 17, 0}, 60, 80},          {{-1500, 100, 0}, {0, -90, 0}, 60, 4000},
    {{3, 1, 3}, {-80, 0, 0}, 120, 300},          {{500, 60, -700}, {15, 300, -40}, 70, 1500},
};

class StaticCullingTest : public ::testing::Test {
 protected:
  struct Item {
    eng::MeshRenderer* renderer;
    EdgeLog* log;
    eng::Bounds staticBox;  // what the scene is meant to hold for a static renderer
    bool wasVisible = false;
    int visible = 0, invisible = 0;
  };

  void SetUp() override {
    eng::MeshBuilder b("box");
    b.box({0, 0, 0}, {1, 1, 1}, eng::Color::white());
    cube = b.build();
    main = makeCamera("Main", eng::layers::kEverything);
    rear = makeCamera("Rear", eng::layers::mask(eng::layers::kWater));
    rear->farClipPlane = 700;
    // A field 3 km across: boxes from half a metre to a kilometre, most static, one in five on
    // the water layer, a few moving on circles. A simple generator keeps it the same every run.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 600; ++i) {
      const Vec3 at{(next() - 0.5f) * 3000, (next() - 0.2f) * 300, (next() - 0.5f) * 3000};
      const float size = i % 50 == 0 ? 1000.0f : 0.5f + next() * next() * 80.0f;
      add(at, {size, size * (0.3f + next()), size * (0.5f + next())}, next() * 360.0f, i % 5 == 0, i % 12 != 0);
    }
  }

  eng::Camera* makeCamera(const char* name, std::uint32_t mask) {
    auto* c = world.createObject(name)->addComponent<eng::Camera>();
    c->cullingMask = mask;
    return c;
  }

  Item& add(const Vec3& at, const Vec3& scale, float yaw, bool water, bool isStatic) {
    auto* go = world.createObject(isStatic ? "Static" : "Moving");
    go->transform().setPosition(at);
    go->transform().setLocalScale(scale);
    go->transform().setEulerAngles({0, yaw, 0});
    if (water) go->setLayer(eng::layers::kWater);
    auto* r = go->addComponent<eng::MeshRenderer>(cube, std::make_shared<eng::Material>());
    r->setStatic(isStatic);
    items.push_back({r, go->addComponent<EdgeLog>(), r->worldBounds()});
    return items.back();
  }

  void moveTheMovingOnes(float t) {
    for (size_t i = 0; i < items.size(); ++i) {
      eng::MeshRenderer* r = items[i].renderer;
      if (r->isStatic() || !r->isActiveAndEnabled()) continue;
      const float a = t + static_cast<float>(i);
      r->transform().setPosition({std::sin(a) * 1400.0f, 20.0f, std::cos(a * 0.7f) * 1400.0f});
    }
  }

  static bool seenBy(const eng::Camera& cam, const eng::Renderer& r, const eng::Bounds& box) {
    if (!cam.isActiveAndEnabled() || !(cam.cullingMask & eng::layers::mask(r.gameObject().layer() & 31))) return false;
    return eng::Frustum::fromMatrix(cam.viewProjectionMatrix()).intersects(box);
  }
  eng::Bounds boxOf(const Item& it) const {
    return it.renderer->isStatic() ? it.staticBox : it.renderer->worldBounds();
  }

  // One frame, then every renderer against the plain test of every camera.
  void frameAndCheck(const std::string& when) {
    world.tick(1.0f / 60.0f);
    for (Item& it : items) {
      const bool on = it.renderer->isActiveAndEnabled();
      const bool expect = on && (seenBy(*main, *it.renderer, boxOf(it)) || seenBy(*rear, *it.renderer, boxOf(it)));
      ASSERT_EQ(it.renderer->isVisible(), expect) << when << ": " << it.renderer->gameObject().name() << " at "
                                                  << it.staticBox.center.x << "," << it.staticBox.center.z;
      if (expect != it.wasVisible) ++(expect ? it.visible : it.invisible);
      it.wasVisible = expect;
      ASSERT_EQ(it.log->visible, it.visible) << when;
      ASSERT_EQ(it.log->invisible, it.invisible) << when;
    }
    // The draw path's list for each camera: the same renderers, in the scene's own order.
    auto& rs = eng::RenderScene::of(world);
    for (eng::Camera* cam : {main, rear}) {
      std::vector<eng::Renderer*> got, want;
      rs.cull(*cam, got);
      for (eng::Renderer* r : rs.renderers()) {
        auto* mr = static_cast<eng::MeshRenderer*>(r);
        for (const Item& it : items)
          if (it.renderer == mr && seenBy(*cam, *r, boxOf(it))) want.push_back(r);
      }
      ASSERT_EQ(got, want) << when << ", camera " << cam->gameObject().name();
    }
  }

  void look(const Pose& p) {
    for (eng::Camera* c : {main, rear}) {
      c->transform().setPosition(p.position);
      c->transform().setEulerAngles(p.euler);
      c->fieldOfView = p.fov;
    }
    main->farClipPlane = p.farPlane;
  }

  eng::World world;
  eng::MeshPtr cube;
  eng::Camera *main = nullptr, *rear = nullptr;
  std::vector<Item> items;
};

TEST_F(StaticCullingTest, EveryPoseSeesWhatThePlainTestSees) {
  auto& rs = eng::RenderScene::of(world);
  int pose = 0;
  for (const Pose& p : kPoses) {
    look(p);
    moveTheMovingOnes(static_cast<float>(pose));
    frameAndCheck("pose " + std::to_string(pose));
    ++pose;
  }
  EXPECT_GT(rs.staticTreeSize(), 500);  // the static ones are culled through the tree
}

TEST_F(StaticCullingTest, StaticRenderersMovedSwitchedAndAddedLaterStayExact) {
  auto& rs = eng::RenderScene::of(world);
  look(kPoses[0]);
  frameAndCheck("first frame");
  int step = 0;
  for (const Pose& p : kPoses) {
    look(p);
    const std::string when = "step " + std::to_string(step);
    for (size_t i = static_cast<size_t>(step); i < items.size(); i += 7) {
      Item& it = items[i];
      if (!it.renderer->isStatic()) continue;
      eng::Transform& t = it.renderer->transform();
      switch ((i / 7 + static_cast<size_t>(step)) % 5) {
        case 0:  // moved without saying so: culled where its bounds were taken
          t.setPosition(t.position() + Vec3(900, 0, -400));
          break;
        case 1:  // moved and told: culled where it is now
          t.setPosition(t.position() + Vec3(-600, 50, 700));
          it.renderer->markMoved();
          it.staticBox = it.renderer->worldBounds();
          break;
        case 2:  // switched off, or back on where it stands now
          if (it.renderer->enabled()) {
            it.renderer->setEnabled(false);
          } else {
            it.renderer->setEnabled(true);
            it.staticBox = it.renderer->worldBounds();
          }
          break;
        case 3:  // its object hidden or shown again
          it.renderer->gameObject().setActive(!it.renderer->gameObject().activeSelf());
          it.staticBox = it.renderer->worldBounds();
          break;
        case 4:  // no longer static: followed every frame from now on
          it.renderer->setStatic(false);
          break;
      }
    }
    // New static renderers, a few at a time (tested on their own until the tree is rebuilt).
    for (int k = 0; k < 12; ++k)
      add(p.position + Vec3(static_cast<float>(k) * 40.0f - 200, 0, 300), {5, 5, 5}, 0, k % 3 == 0, true);
    moveTheMovingOnes(static_cast<float>(step) * 0.3f);
    frameAndCheck(when);
    frameAndCheck(when + ", a frame later");
    ++step;
  }
  EXPECT_GT(rs.staticTreeSize(), 100);
}

}  // namespace
