// Moving renderers keep their world box until their transform's world matrix is worked out
// again: after every kind of change (their own move, turn or scale, a parent's move or turn, a
// new mesh, switched off and on, hidden, destroyed, a new one added) the box and what the
// camera sees must be those worked out from scratch, and a frame with no change keeps them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_scene.h"
#include "tests/support/transform_reference.h"

namespace {

using eng::Mat4;
using eng::Vec3;

eng::MeshPtr box(const Vec3& size) {
  eng::MeshBuilder b("box");
  b.box({0, 0, 0}, size, eng::Color::white());
  return b.build();
}

struct Scene {
  eng::World world;
  eng::MeshPtr cube = box({1, 1, 1});
  eng::Camera* cam = nullptr;
  eng::GameObject* carrier = nullptr;
  std::vector<eng::MeshRenderer*> renderers;  // [4] is the one most changes act on

  Scene() {
    cam = world.createObject("Cam")->addComponent<eng::Camera>();
    cam->farClipPlane = 500;
    carrier = world.createObject("Carrier");
    carrier->transform().setPosition({0, 0, 40});
    // Nine on the carrier (two blocks of four and one more), some in view, some behind or aside,
    // and two on their own.
    for (int i = 0; i < 9; ++i)
      add(&carrier->transform(), {static_cast<float>(i - 4) * 12.0f, 0, i % 3 == 0 ? -90.0f : 0});
    add(nullptr, {0, 0, -30});
    add(nullptr, {5, 2, 60});
  }
  eng::MeshRenderer* add(eng::Transform* parent, const Vec3& at) {
    auto* go = world.createObject("Box", parent);
    go->transform().setLocalPosition(at);
    renderers.push_back(go->addComponent<eng::MeshRenderer>(cube, std::make_shared<eng::Material>()));
    return renderers.back();
  }
  eng::MeshRenderer& target() { return *renderers[4]; }
};

struct Change {
  const char* what;
  void (*apply)(Scene& s);
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.what; }

const Change kChanges[] = {
    {"its own move out of view",
     [](Scene& s) {
       s.target().transform().setLocalPosition({0, 0, -100});
     }},
    {"its own move into view",
     [](Scene& s) {
       s.renderers[3]->transform().setLocalPosition({0, 3, 10});
     }},
    {"its own turn",
     [](Scene& s) {
       s.renderers[0]->transform().setLocalEulerAngles({0, 45, 30});
     }},
    {"its own scale",
     [](Scene& s) {
       s.renderers[0]->transform().setLocalScale({200, 1, 1});
     }},
    {"its parent's move",
     [](Scene& s) {
       s.carrier->transform().translate({30, 0, 0});
     }},
    {"its parent's turn",
     [](Scene& s) {
       s.carrier->transform().setEulerAngles({0, 180, 0});
     }},
    {"its parent's scale",
     [](Scene& s) {
       s.carrier->transform().setLocalScale({0.1f, 0.1f, 0.1f});
     }},
    {"a new parent", [](Scene& s) { s.renderers[0]->transform().setParent(&s.renderers[9]->transform(), false); }},
    {"a new mesh",
     [](Scene& s) {
       s.renderers[0]->setMesh(box({400, 1, 1}));
     }},
    {"switched off", [](Scene& s) { s.target().setEnabled(false); }},
    {"its object hidden", [](Scene& s) { s.target().gameObject().setActive(false); }},
    {"destroyed", [](Scene& s) { s.world.destroy(&s.target().gameObject()); }},
    {"a new one added",
     [](Scene& s) {
       s.add(&s.carrier->transform(), {1, 1, 5});
     }},
    {"the camera turned",
     [](Scene& s) {
       s.cam->transform().setEulerAngles({0, 180, 0});
     }},
};

class MovingBoundsTest : public ::testing::TestWithParam<Change> {
 protected:
  // One frame and the draw path's cull, then every live renderer against its box and the plain
  // frustum test. Nobody listens to these renderers: the visibility pass leaves their boxes to
  // the cull, and isVisible() is worked out when asked.
  void frameAndCheck(const std::string& when) {
    s.world.tick(1.0f / 60.0f);
    std::vector<eng::Renderer*> drawn;
    eng::RenderScene::of(s.world).cull(*s.cam, drawn);
    const eng::Frustum f = eng::Frustum::fromMatrix(s.cam->viewProjectionMatrix());
    for (size_t i = 0; i < s.renderers.size(); ++i) {
      eng::MeshRenderer* r = s.renderers[i];
      if (destroyed[i]) continue;
      const bool on = r->isActiveAndEnabled();
      const eng::Bounds want = r->mesh()->bounds().transformed(testkit::composedWorld(r->transform()));
      if (on) {
        EXPECT_EQ(r->lastBounds().center, want.center) << when << ", renderer " << i;
        EXPECT_EQ(r->lastBounds().extents, want.extents) << when << ", renderer " << i;
      }
      EXPECT_EQ(r->worldBounds().center, want.center) << when << ", renderer " << i;
      EXPECT_EQ(r->isVisible(), on && f.intersects(want)) << when << ", renderer " << i;
      EXPECT_EQ(std::count(drawn.begin(), drawn.end(), r), on && f.intersects(want) ? 1 : 0)
          << when << ", renderer " << i;
    }
  }
  Scene s;
  std::vector<bool> destroyed = std::vector<bool>(64, false);
};

TEST_P(MovingBoundsTest, EveryKindOfChangeRefreshesTheBoxAndWhatIsSeen) {
  frameAndCheck("first frame");
  const bool destroys = std::string(GetParam().what) == "destroyed";
  GetParam().apply(s);
  if (destroys) destroyed[4] = true;
  frameAndCheck("after the change");
  frameAndCheck("a frame later");
  if (!destroys) {
    // Back on or shown again where it now stands.
    s.target().setEnabled(true);
    s.target().gameObject().setActive(true);
    frameAndCheck("switched back on");
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, MovingBoundsTest, ::testing::ValuesIn(kChanges), [](const auto& info) {
  std::string name;
  for (const char* c = info.param.what; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  return name;
});

}  // namespace
