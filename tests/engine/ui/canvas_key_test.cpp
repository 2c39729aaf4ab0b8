// A canvas lays itself out in full only when something it reads changed: after each kind of
// change, a canvas laid out frame after frame ends up exactly (bit for bit) where a canvas made
// afresh with the same settings is put, and a canvas whose camera stands still keeps its pose
// untouched.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using namespace eng::ui;
using eng::GameObject;
using eng::Vec2;
using eng::Vec3;

template <class T>
bool sameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// A camera on a rig, and a holder object the canvases under test sit below.
class CanvasKeyTest : public uitest::UiFixture {
 public:
  CanvasKeyTest() {
    rig = world.createObject("Rig");
    rig->transform().setPosition({5, 40, -20});
    rig->transform().setRotation(eng::math::euler(10, 30, 0));
    camera = world.createObject("Camera", &rig->transform())->addComponent<eng::Camera>();
    camera->transform().setLocalPosition({0, 2, -6});
    holder = world.createObject("Holder");
    holder->transform().setLocalScale({2, 2, 2});
  }

  // A canvas below the holder with a panel and a corner mark in it.
  Canvas* make(const char* name, bool onCamera) {
    GameObject* go = eng::ui::canvas(world, name);
    go->transform().setParent(&holder->transform(), false);
    Canvas* c = go->getComponent<Canvas>();
    if (onCamera) {
      c->renderMode = RenderMode::ScreenSpaceCamera;
      c->worldCamera = camera;
      c->planeDistance = 12;
    }
    GameObject* panel = node(go, "Panel", centered({400, 200}, {30, -10}));
    node(panel, "Corner", at(anchor::BottomRight, {-5, 5}, {40, 40}));
    return c;
  }

  // The same settings on a canvas made now.
  Canvas* twin(const Canvas& a) {
    Canvas* b = make("Twin", false);
    b->renderMode = a.renderMode;
    b->worldCamera = a.worldCamera;
    b->planeDistance = a.planeDistance;
    b->scaleWithScreenSize = a.scaleWithScreenSize;
    b->referenceResolution = a.referenceResolution;
    b->screenMatchMode = a.screenMatchMode;
    b->matchWidthOrHeight = a.matchWidthOrHeight;
    return b;
  }

  static void expectSame(const Canvas& a, const Canvas& b, const char* what) {
    EXPECT_TRUE(sameBits(a.scaleFactor(), b.scaleFactor())) << what;
    EXPECT_TRUE(sameBits(a.pixelSize(), b.pixelSize())) << what;
    EXPECT_TRUE(sameBits(a.pixelOrigin(), b.pixelOrigin())) << what;
    const eng::Transform& ta = a.transform();
    const eng::Transform& tb = b.transform();
    EXPECT_TRUE(sameBits(ta.localPosition(), tb.localPosition())) << what;
    EXPECT_TRUE(sameBits(ta.localRotation(), tb.localRotation())) << what;
    EXPECT_TRUE(sameBits(ta.localScale(), tb.localScale())) << what;
    EXPECT_TRUE(sameBits(a.rectTransform()->sizeDelta(), b.rectTransform()->sizeDelta())) << what;
    EXPECT_TRUE(sameBits(a.rectTransform()->pivot(), b.rectTransform()->pivot())) << what;
    const eng::Transform* ca = ta.find("Panel/Corner");
    const eng::Transform* cb = tb.find("Panel/Corner");
    ASSERT_TRUE(ca && cb) << what;
    EXPECT_TRUE(sameBits(ca->localToWorldMatrix(), cb->localToWorldMatrix())) << what;
  }

  void setScreen(Vec2 size) { world.input().setScreenSize(size); }

  GameObject* rig = nullptr;
  GameObject* holder = nullptr;
  eng::Camera* camera = nullptr;
};

struct KeyChange {
  const char* what;
  bool onCamera;
  std::function<void(CanvasKeyTest&, Canvas&)> change;
};

void PrintTo(const KeyChange& k, std::ostream* os) { *os << k.what; }

class CanvasKeyChanges : public CanvasKeyTest, public ::testing::WithParamInterface<KeyChange> {};

TEST_P(CanvasKeyChanges, LayOutAsAFreshCanvasWould) {
  const KeyChange& k = GetParam();
  Canvas* a = make("Kept", k.onCamera);
  frame();
  frame();  // laid out twice: the second one from what the first kept
  k.change(*this, *a);
  frame();
  Canvas* b = twin(*a);
  frame();
  expectSame(*a, *b, k.what);
  frame();  // and the frame after, with nothing changed
  expectSame(*a, *b, k.what);
}

void moveOwn(CanvasKeyTest&, Canvas& c) {
  c.transform().setLocalPosition({3, 4, 5});
  c.transform().setLocalRotation(eng::math::euler(0, 0, 20));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CanvasKeyChanges,
    ::testing::Values(
        KeyChange{"nothing", false, [](CanvasKeyTest&, Canvas&) {}},
        KeyChange{"nothing, on a camera", true, [](CanvasKeyTest&, Canvas&) {}},
        KeyChange{"screen size", false,
                  [](CanvasKeyTest& t, Canvas&) {
                    t.setScreen({900, 900});
                  }},
        KeyChange{"screen size, on a camera", true,
                  [](CanvasKeyTest& t, Canvas&) {
                    t.setScreen({1600, 700});
                  }},
        KeyChange{"camera moved", true,
                  [](CanvasKeyTest& t, Canvas&) {
                    t.camera->transform().setLocalPosition({1, 2, 3});
                  }},
        KeyChange{"camera's rig turned", true,
                  [](CanvasKeyTest& t, Canvas&) { t.rig->transform().setRotation(eng::math::euler(-5, 80, 3)); }},
        KeyChange{"field of view", true, [](CanvasKeyTest& t, Canvas&) { t.camera->fieldOfView = 75; }},
        KeyChange{"plane distance", true, [](CanvasKeyTest&, Canvas& c) { c.planeDistance = 30; }},
        KeyChange{"camera rectangle", true,
                  [](CanvasKeyTest& t, Canvas&) {
                    t.camera->rect = {0.25f, 0, 0.5f, 0.8f};
                  }},
        KeyChange{"camera switched off", true, [](CanvasKeyTest& t, Canvas&) { t.camera->setEnabled(false); }},
        KeyChange{"back to overlay", true,
                  [](CanvasKeyTest&, Canvas& c) { c.renderMode = RenderMode::ScreenSpaceOverlay; }},
        KeyChange{"reference resolution", false,
                  [](CanvasKeyTest&, Canvas& c) {
                    c.referenceResolution = {1000, 600};
                  }},
        KeyChange{"match mode", false,
                  [](CanvasKeyTest&, Canvas& c) {
                    c.screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
                    c.matchWidthOrHeight = 0.3f;
                  }},
        KeyChange{"scaling off", false, [](CanvasKeyTest&, Canvas& c) { c.scaleWithScreenSize = false; }},
        KeyChange{"own pose written", false, moveOwn}, KeyChange{"own pose written, on a camera", true, moveOwn},
        KeyChange{"own scale written", false,
                  [](CanvasKeyTest&, Canvas& c) {
                    c.transform().setLocalScale({1, 3, 1});
                  }},
        KeyChange{"holder scaled", false,
                  [](CanvasKeyTest& t, Canvas&) {
                    t.holder->transform().setLocalScale({0.5f, 1, 4});
                  }},
        KeyChange{"holder moved", true,
                  [](CanvasKeyTest& t, Canvas&) {
                    t.holder->transform().setPosition({100, -3, 7});
                  }},
        KeyChange{"root rectangle's size written", false,
                  [](CanvasKeyTest&, Canvas& c) {
                    c.rectTransform()->setSizeDelta({10, 10});
                  }},
        KeyChange{"root pivot written", false, [](CanvasKeyTest&, Canvas& c) {
                    c.rectTransform()->setPivot({0, 1});
                  }}));

// A camera canvas whose camera stands still writes nothing into its root, so nothing below it
// has its world matrix worked out again; once the camera moves, it follows.
TEST_F(CanvasKeyTest, AStillCameraLeavesTheCanvasPoseAlone) {
  Canvas* c = make("Kept", true);
  frame();
  const std::uint32_t before = c->transform().worldVersion();
  frame();
  frame();
  EXPECT_EQ(c->transform().worldVersion(), before);
  camera->transform().setLocalPosition({0, 3, -6});
  frame();
  EXPECT_NE(c->transform().worldVersion(), before);
  Canvas* fresh = twin(*c);
  frame();
  expectSame(*c, *fresh, "after the camera moved");
}

// The drawing order is kept between frames and sorted again only when the canvases change: it
// follows each kind of change (a sort order, a canvas switched off and on, its object hidden, a
// canvas destroyed, one made, one put below another).
TEST_F(CanvasKeyTest, DrawOrderFollowsEveryChange) {
  UiSystem& ui = world.subsystem<UiSystem>();
  GameObject* a = eng::ui::canvas(world, "A", 0);
  GameObject* b = eng::ui::canvas(world, "B", 5);
  GameObject* c = eng::ui::canvas(world, "C", 5);
  GameObject* d = eng::ui::canvas(world, "D", -1);
  auto order = [&] {
    frame();
    std::vector<std::string> out;
    for (const Canvas* k : ui.drawOrder()) out.push_back(k->gameObject().name());
    return out;
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(order(), (Names{"D", "Screen", "A", "B", "C"}));
  EXPECT_EQ(order(), (Names{"D", "Screen", "A", "B", "C"}));  // nothing changed
  b->getComponent<Canvas>()->sortOrder = -3;
  EXPECT_EQ(order(), (Names{"B", "D", "Screen", "A", "C"}));
  c->getComponent<Canvas>()->sortOrder = -1;  // a tie: the one enabled first goes first
  EXPECT_EQ(order(), (Names{"B", "C", "D", "Screen", "A"}));
  c->getComponent<Canvas>()->setEnabled(false);
  EXPECT_EQ(order(), (Names{"B", "D", "Screen", "A"}));
  c->getComponent<Canvas>()->setEnabled(true);
  EXPECT_EQ(order(), (Names{"B", "C", "D", "Screen", "A"}));
  d->setActive(false);
  EXPECT_EQ(order(), (Names{"B", "C", "Screen", "A"}));
  world.destroy(a);
  EXPECT_EQ(order(), (Names{"B", "C", "Screen"}));
  GameObject* e = eng::ui::canvas(world, "E", 0);
  EXPECT_EQ(order(), (Names{"B", "C", "Screen", "E"}));
  e->transform().setParent(&b->transform(), false);
  EXPECT_EQ(order(), (Names{"B", "C", "Screen"}));
  d->setActive(true);
  EXPECT_EQ(order(), (Names{"B", "C", "D", "Screen"}));
}

}  // namespace
