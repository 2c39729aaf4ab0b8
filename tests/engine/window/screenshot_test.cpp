// The GL renderer end to end: a test scene rendered to PNG, read back and checked at known
// pixels. Runs without a display (SDL_VIDEODRIVER=offscreen); skipped where no GL context exists.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_scene.h"
#include "engine/window/window.h"
#include "tests/support/gl_probe.h"
#include "tests/support/temp_dir.h"

// Mesa's lifetime allocations are kept out of the leak check by tests/sanitizer_defaults.cpp.

namespace {

using eng::Color;
using eng::Vec3;

using testkit::glAvailable;

struct Image {
  int w = 0, h = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> px{nullptr, stbi_image_free};
  Color at(int x, int y) const {
    const unsigned char* p = px.get() + (static_cast<size_t>(y) * w + x) * 3;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
  }
};

Image load(const std::string& path) {
  Image img;
  int n = 0;
  img.px.reset(stbi_load(path.c_str(), &img.w, &img.h, &n, 3));
  return img;
}

eng::MeshPtr cube() {
  eng::MeshBuilder b("cube");
  b.box({0, 0, 0}, {1, 1, 1}, Color::white());
  return b.build();
}

class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!glAvailable()) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    auto* camGo = world.createObject("Main Camera");
    camGo->setTag("MainCamera");
    camGo->transform().setPosition({0, 0, -6});
    cam = camGo->addComponent<eng::Camera>();
    auto* sun = world.createObject("Sun");
    sun->transform().setEulerAngles({45, -70, 0});
    sun->addComponent<eng::Light>();
    eng::RenderScene::of(world).settings.fog = false;
  }
  eng::MeshRenderer* addCube(const Vec3& at, const Vec3& size, eng::MaterialPtr m, const Vec3& euler = {0, 0, 0}) {
    auto* go = world.createObject("Cube");
    go->transform().setPosition(at);
    go->transform().setEulerAngles(euler);
    go->transform().setLocalScale(size);
    return go->addComponent<eng::MeshRenderer>(mesh, std::move(m));
  }
  Image shoot(const char* name) {
    const std::string path = dir.file(name);
    EXPECT_TRUE(eng::window::renderScreenshot(world, path, 0.1));
    return load(path);
  }

  void TearDown() override {
    // ZINDREL_KEEP_SHOTS=DIR keeps the pictures for a look.
    if (const char* keep = std::getenv("ZINDREL_KEEP_SHOTS"))
      for (const auto& f : std::filesystem::directory_iterator(dir.path()))
        std::filesystem::copy_file(f.path(), std::filesystem::path(keep) / f.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
  }
  testkit::TempDir dir;
  eng::World world;
  eng::Camera* cam = nullptr;
  eng::MeshPtr mesh = cube();
};

TEST_F(ScreenshotTest, ALitRedCubeInTheMiddleAndSkyAtTheTop) {
  addCube({0, 0, 0}, {2, 2, 2}, std::make_shared<eng::Material>("Red", Color{0.9f, 0.1f, 0.1f, 1}), {20, 30, 0});
  const Image img = shoot("cube.png");
  ASSERT_EQ(img.w, 1280);
  ASSERT_EQ(img.h, 720);

  const Color mid = img.at(640, 360);
  EXPECT_GT(mid.r, 0.35f);
  EXPECT_LT(mid.g, mid.r * 0.4f);
  EXPECT_LT(mid.b, mid.r * 0.4f);

  const Color top = img.at(640, 8);  // the sky: blue above the horizon, paler at it
  const Color horizon = img.at(40, 360);
  EXPECT_GT(top.b, top.r + 0.15f);
  EXPECT_GT(top.b, 0.6f);
  EXPECT_GT(horizon.r + horizon.g, top.r + top.g);

  // Lit faces differ: the sun makes a three-dimensional cube, not a flat silhouette.
  float lo = 1, hi = 0;
  for (int x = 560; x <= 720; x += 8)
    for (int y = 300; y <= 420; y += 8) {
      const Color c = img.at(x, y);
      if (c.r > 2 * c.b) {
        lo = std::min(lo, c.r);
        hi = std::max(hi, c.r);
      }
    }
  EXPECT_GT(hi - lo, 0.1f);
}

TEST_F(ScreenshotTest, RepeatedMeshesAreOneInstancedDrawAndTintedInstancesKeepTheirOwnColour) {
  auto shared = std::make_shared<eng::Material>("Grey", Color{0.8f, 0.8f, 0.8f, 1});
  for (int i = 0; i < 100; ++i) addCube({-12.0f + (i % 10) * 2.6f, -6.0f + (i / 10) * 1.4f, 14}, {1, 1, 1}, shared);
  eng::MeshRenderer* tinted = addCube({0, 0, -2}, {1, 1, 1}, shared);
  tinted->material().setColor("_TintColor", {0.1f, 0.2f, 1.0f, 1});

  const Image img = shoot("grid.png");
  const eng::FrameStats& st = eng::RenderScene::of(world).stats;
  EXPECT_EQ(st.drawCalls, 3);  // the hundred shared cubes, the tinted one, the sky
  EXPECT_EQ(st.triangles, 101 * 12 + 1);

  const Vec3 s = cam->worldToScreenPoint(tinted->transform().position());
  const Color c = img.at(static_cast<int>(s.x), static_cast<int>(s.y));
  EXPECT_GT(c.b, c.r + 0.2f);  // its own blue tint, while the shared ones stay grey
  const Vec3 g = cam->worldToScreenPoint({-12.0f + 2.6f, -6.0f + 1.4f, 14});
  const Color gc = img.at(static_cast<int>(g.x), static_cast<int>(g.y));
  EXPECT_NEAR(gc.r, gc.b, 0.08f);
  EXPECT_GT(gc.r, 0.2f);
}

TEST_F(ScreenshotTest, ASecondCameraDrawsOnlyInItsRectAfterTheFirst) {
  addCube({0, 0, 0}, {2, 2, 2}, std::make_shared<eng::Material>("Red", Color{0.9f, 0.1f, 0.1f, 1}));
  auto* corner = world.createObject("Corner")->addComponent<eng::Camera>();
  corner->depth = 1;
  corner->rect = {0.75f, 0.0f, 0.25f, 0.25f};  // top-right
  corner->clearFlags = eng::CameraClearFlags::SolidColor;
  corner->backgroundColor = {1, 1, 0, 1};
  corner->cullingMask = eng::layers::mask(eng::layers::kUI);  // sees nothing of the world
  const Image img = shoot("cameras.png");
  const Color c = img.at(1200, 60);
  EXPECT_GT(c.r, 0.95f);
  EXPECT_GT(c.g, 0.95f);
  EXPECT_LT(c.b, 0.05f);
  EXPECT_GT(img.at(640, 360).r, 0.35f);   // the main view is still there
  EXPECT_LT(img.at(1200, 300).g, 0.95f);  // below the rect: the sky again
}

TEST_F(ScreenshotTest, AdditiveParticlesBrightenWhatIsBehindThem) {
  auto* fx = world.createObject("Glow");
  fx->transform().setPosition({0, 0, 0});
  auto* ps = fx->addComponent<eng::ParticleSystem>();
  ps->main().startSpeed = 0;
  ps->main().startSize = 3;
  ps->main().startLifetime = 10;
  ps->main().startColor = {1, 0.5f, 0.1f, 1};
  ps->emission().rateOverTime = 0;
  ps->shape().radius = 0;
  ps->setSharedMaterial(std::make_shared<eng::Material>("Flame", Color::white(), eng::BlendMode::Additive));
  ps->emit(1);
  const Image img = shoot("glow.png");
  const Color centre = img.at(640, 360), away = img.at(200, 360);
  EXPECT_GT(centre.r, away.r + 0.1f);
  EXPECT_EQ(eng::RenderScene::of(world).stats.particles, 1);
}

// Two materials on the very same faces: the depth test keeps whichever is drawn first, so the
// order must come from the materials' ids (made first, drawn first), not from where they are in
// memory. The later material is placed below the earlier one's address, and its renderer is
// added first.
TEST_F(ScreenshotTest, CoplanarSurfacesDrawInTheOrderTheirMaterialsWereMade) {
  struct Slots {
    alignas(eng::Material) unsigned char bytes[2][sizeof(eng::Material)];
  };
  static Slots slots;  // outlives the fixture's world, which lets the materials go
  auto flat = [](void* at, const char* name, Color c) {
    auto* m = new (at) eng::Material(name, c);
    m->unlit = true;
    return eng::MaterialPtr(m, [](eng::Material* p) { p->~Material(); });
  };
  auto first = flat(slots.bytes[1], "First", Color{0, 1, 0, 1});
  auto second = flat(slots.bytes[0], "Second", Color{1, 0, 1, 1});
  ASSERT_LT(first->id(), second->id());
  ASSERT_LT(static_cast<void*>(second.get()), static_cast<void*>(first.get()));
  addCube({0, 0, 0}, {2, 2, 2}, second);
  addCube({0, 0, 0}, {2, 2, 2}, first);
  const Image img = shoot("coplanar.png");
  const Color c = img.at(640, 360);
  EXPECT_GT(c.g, 0.9f);
  EXPECT_LT(c.r, 0.1f);
  EXPECT_EQ(eng::RenderScene::of(world).stats.drawCalls, 3);  // one per material, and the sky
}

}  // namespace
