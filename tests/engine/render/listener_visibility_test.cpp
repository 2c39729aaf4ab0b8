// The visibility pass follows only renderers whose object listens (a component overrides
// onBecameVisible / onBecameInvisible). Each scene of the table is flown twice, once so and once
// with the scene following every renderer (what the pass did before), and the two must agree
// frame by frame: every edge each listener receives, in the order received, every renderer's
// isVisible(), and what the draw path's cull finds for each camera.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_scene.h"

namespace {

using eng::Vec3;

std::vector<std::string>* g_log = nullptr;  // the run's edges, in the order they arrive

struct Listener : eng::Component {
  void onBecameVisible() override { g_log->push_back(gameObject().name() + " +"); }
  void onBecameInvisible() override { g_log->push_back(gameObject().name() + " -"); }
};
// Adds a second listener the first time it is seen (that one hears only later edges).
struct AddsAListenerOnSight : Listener {
  bool added = false;
  void onBecameVisible() override {
    Listener::onBecameVisible();
    if (!added) gameObject().addComponent<Listener>();
    added = true;
  }
};
// Switches another object's renderer off when seen and on again when not.
struct SwitchesAnother : Listener {
  eng::Renderer* other = nullptr;
  void onBecameVisible() override {
    Listener::onBecameVisible();
    other->setEnabled(false);
  }
  void onBecameInvisible() override {
    Listener::onBecameInvisible();
    other->setEnabled(true);
  }
};
// Not a listener: its class overrides neither callback.
struct Bystander : eng::Component {};

struct Run {
  eng::World world;
  eng::MeshPtr cube;
  eng::Camera *main = nullptr, *rear = nullptr;
  std::vector<eng::GameObject*> objects;
  std::vector<std::string> record;

  eng::MeshRenderer* renderer(int i) const {
    return objects[static_cast<size_t>(i)]->getComponent<eng::MeshRenderer>();
  }
  Listener* listener(int i) const { return objects[static_cast<size_t>(i)]->getComponent<Listener>(); }
};

// Frame f's change to the scene, made before the frame.
using Script = std::function<void(Run&, int f)>;

struct Scene {
  const char* what;
  Script script;
};
void PrintTo(const Scene& s, std::ostream* os) { *os << s.what; }

constexpr int kObjects = 24;
constexpr int kFrames = 40;

// A ring of boxes around a turning camera: every third one static, the others drifting; every
// other one listening; one in five on the water layer, which only the rear camera (looking the
// other way, not far) sees. Each box comes into view and leaves it as the camera turns.
void build(Run& run, bool followAll) {
  if (followAll) eng::RenderScene::of(run.world).followEveryRenderer(true);
  eng::MeshBuilder b("box");
  b.box({0, 0, 0}, {2, 2, 2}, eng::Color::white());
  run.cube = b.build();
  run.main = run.world.createObject("Main")->addComponent<eng::Camera>();
  run.main->fieldOfView = 50;
  run.main->cullingMask = ~eng::layers::mask(eng::layers::kWater);
  run.rear = run.world.createObject("Rear")->addComponent<eng::Camera>();
  run.rear->farClipPlane = 45;
  for (int i = 0; i < kObjects; ++i) {
    const float a = static_cast<float>(i) * 15.0f * eng::math::kDeg2Rad;
    auto* go = run.world.createObject("Box " + std::to_string(i));
    go->transform().setPosition({std::sin(a) * 40.0f, 0, std::cos(a) * 40.0f});
    if (i % 5 == 0) go->setLayer(eng::layers::kWater);
    auto* r = go->addComponent<eng::MeshRenderer>(run.cube, std::make_shared<eng::Material>());
    r->setStatic(i % 3 == 0);
    go->addComponent<Bystander>();
    if (i % 2 == 0) go->addComponent<Listener>();
    run.objects.push_back(go);
  }
}

void frame(Run& run, int f) {
  // The camera turns 11 degrees a frame; the drifting boxes sway along the ring.
  run.main->transform().setEulerAngles({0, static_cast<float>(f) * 11.0f, 0});
  run.rear->transform().setEulerAngles({0, static_cast<float>(f) * 11.0f + 180.0f, 0});
  for (int i = 0; i < kObjects; ++i) {
    eng::MeshRenderer* r = run.renderer(i);
    if (!r || r->isStatic()) continue;
    eng::Transform& t = run.objects[static_cast<size_t>(i)]->transform();
    t.setPosition(t.position() + Vec3(std::sin(static_cast<float>(f + i)) * 3.0f, 0, 0));
  }
  run.world.tick(1.0f / 60.0f);

  std::string seen = "frame " + std::to_string(f) + " visible:";
  for (int i = 0; i < kObjects; ++i)
    if (eng::MeshRenderer* r = run.renderer(i)) seen += r->isVisible() ? " " + std::to_string(i) : "";
  run.record.push_back(seen);
  auto& rs = eng::RenderScene::of(run.world);
  for (eng::Camera* cam : {run.main, run.rear}) {
    std::vector<eng::Renderer*> drawn;
    rs.cull(*cam, drawn);
    std::string line = "frame " + std::to_string(f) + " " + cam->gameObject().name() + " draws:";
    for (eng::Renderer* r : drawn) line += " " + r->gameObject().name();
    run.record.push_back(line);
  }
}

std::vector<std::string> fly(const Scene& scene, bool followAll, int* listening, int* renderers) {
  Run run;
  g_log = &run.record;
  build(run, followAll);
  for (int f = 0; f < kFrames; ++f) {
    scene.script(run, f);
    frame(run, f);
  }
  auto& rs = eng::RenderScene::of(run.world);
  *listening = rs.listeningRenderers();
  *renderers = static_cast<int>(rs.renderers().size());
  // The pass follows exactly the renderers whose object has a live listener.
  if (!followAll) {
    int want = 0;
    for (eng::Renderer* r : rs.renderers()) {
      std::vector<Listener*> ls;
      r->gameObject().getComponents(ls);
      want += !ls.empty();
    }
    EXPECT_EQ(*listening, want) << scene.what;
  }
  g_log = nullptr;
  return std::move(run.record);
}

const Scene kScenes[] = {
    {"nothing changes but the view", [](Run&, int) {}},
    {"a listener added to a renderer in view",
     [](Run& r, int f) {
       if (f == 3) r.objects[1]->addComponent<Listener>();  // seen since frame 1
       if (f == 5) r.objects[23]->addComponent<Listener>();
     }},
    {"a listener added to one out of view, which then comes into view",
     [](Run& r, int f) {
       if (f == 2) r.objects[9]->addComponent<Listener>();
     }},
    {"a listener destroyed while seen, then another added",
     [](Run& r, int f) {
       if (f == 3) r.world.destroy(r.listener(2));
       if (f == 4) r.world.destroy(r.listener(4));
       if (f == 9) r.objects[2]->addComponent<Listener>();
     }},
    {"a listener disabled and enabled again (disabled ones still hear)",
     [](Run& r, int f) {
       if (f == 2) r.listener(2)->setEnabled(false);
       if (f == 14) r.listener(2)->setEnabled(true);
     }},
    {"a renderer switched off while seen, and on again",
     [](Run& r, int f) {
       if (f == 3) r.renderer(2)->setEnabled(false);
       if (f == 6) r.renderer(2)->setEnabled(true);
       if (f == 3) r.renderer(1)->setEnabled(false);  // nobody listens to it
       if (f == 4) r.renderer(1)->setEnabled(true);
     }},
    {"an object hidden while seen, and shown again",
     [](Run& r, int f) {
       if (f == 3) r.objects[4]->setActive(false);
       if (f == 8) r.objects[4]->setActive(true);
       if (f == 20) r.objects[14]->setActive(false);
     }},
    {"a listener added in the frame its seen renderer is switched off",
     [](Run& r, int f) {
       if (f == 3) {
         r.renderer(1)->setEnabled(false);
         r.objects[1]->addComponent<Listener>();
       }
       if (f == 4) r.renderer(1)->setEnabled(true);
     }},
    {"a listener that adds another on first sight",
     [](Run& r, int f) {
       if (f == 0) r.objects[7]->addComponent<AddsAListenerOnSight>();
     }},
    {"a listener whose edges switch another renderer",
     [](Run& r, int f) {
       if (f == 0) r.objects[5]->addComponent<SwitchesAnother>()->other = r.renderer(6);
       if (f == 1) r.objects[16]->addComponent<SwitchesAnother>()->other = r.renderer(3);
     }},
    {"an object that listens before it has a renderer",
     [](Run& r, int f) {
       if (f != 4) return;
       auto* go = r.world.createObject("Late");
       go->transform().setPosition({30, 0, 20});
       go->addComponent<Listener>();
       go->addComponent<eng::MeshRenderer>(r.cube, std::make_shared<eng::Material>());
     }},
    {"static boxes moved and told, moved untold, and made moving",
     [](Run& r, int f) {
       if (f == 4) {
         r.objects[0]->transform().translate({10, 0, 0});
         r.renderer(0)->markMoved();
         r.objects[6]->transform().translate({-30, 0, 0});  // culled where its box was taken
         r.renderer(12)->setStatic(false);
       }
       if (f == 12) r.renderer(12)->setStatic(true);
     }},
    {"layers and cameras changed",
     [](Run& r, int f) {
       if (f == 3) r.objects[2]->setLayer(eng::layers::kWater);
       if (f == 5) r.rear->setEnabled(false);
       if (f == 9) r.rear->setEnabled(true);
       if (f == 11) r.main->cullingMask = eng::layers::kEverything;
     }},
    {"objects destroyed, seen and unseen",
     [](Run& r, int f) {
       if (f == 2) r.world.destroy(r.objects[2]);
       if (f == 2) r.world.destroy(r.objects[20]);
       if (f == 2) r.objects.erase(r.objects.begin() + 20);
       if (f == 2) r.objects.erase(r.objects.begin() + 2);
       if (f == 2) r.objects.push_back(r.objects[0]);  // keeps the count
       if (f == 2) r.objects.push_back(r.objects[1]);
     }},
};

class ListenerVisibilityTest : public ::testing::TestWithParam<Scene> {};

TEST_P(ListenerVisibilityTest, TheListenerOnlyPassAgreesWithFollowingEveryRenderer) {
  int listening = 0, renderers = 0, allListening = 0, allRenderers = 0;
  const std::vector<std::string> got = fly(GetParam(), false, &listening, &renderers);
  const std::vector<std::string> want = fly(GetParam(), true, &allListening, &allRenderers);
  ASSERT_EQ(got.size(), want.size()) << GetParam().what;
  for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], want[i]) << GetParam().what << ", line " << i;
  EXPECT_EQ(allListening, allRenderers);
  EXPECT_LT(listening, renderers);  // the others were left out of the pass
  EXPECT_GT(got.size(), static_cast<size_t>(kFrames * 3 + 10)) << "some edges were sent";
}

std::string nameOf(const ::testing::TestParamInfo<Scene>& p) {
  std::string n;
  for (const char* c = p.param.what; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) n += *c;
  return n.substr(0, 60);
}

INSTANTIATE_TEST_SUITE_P(Scenes, ListenerVisibilityTest, ::testing::ValuesIn(kScenes), nameOf);

// A renderer nobody listens to answers isVisible() for where it is against the last pass's
// cameras, and says no until a pass has run since it was switched on.
TEST(ListenerVisibility, IsVisibleOfARendererNobodyListensToIsWorkedOutWhenAsked) {
  eng::World world;
  eng::MeshBuilder b("box");
  b.box({0, 0, 0}, {1, 1, 1}, eng::Color::white());
  auto* cam = world.createObject("Cam")->addComponent<eng::Camera>();
  auto* go = world.createObject("Box");
  go->transform().setPosition({0, 0, 10});
  auto* r = go->addComponent<eng::MeshRenderer>(b.build(), std::make_shared<eng::Material>());
  EXPECT_FALSE(r->isVisible());  // no pass yet
  world.tick(1.0f / 60.0f);
  EXPECT_EQ(eng::RenderScene::of(world).listeningRenderers(), 0);
  EXPECT_TRUE(r->isVisible());
  cam->transform().setEulerAngles({0, 180, 0});
  EXPECT_TRUE(r->isVisible());  // the cameras as the last pass had them
  go->transform().setPosition({0, 0, -10});
  EXPECT_FALSE(r->isVisible());  // but the renderer where it is now
  world.tick(1.0f / 60.0f);
  EXPECT_TRUE(r->isVisible());
  r->setEnabled(false);
  EXPECT_FALSE(r->isVisible());
  r->setEnabled(true);
  EXPECT_FALSE(r->isVisible());  // switched on since the last pass
  world.tick(1.0f / 60.0f);
  EXPECT_TRUE(r->isVisible());
}

}  // namespace
