// The UI painter end to end: a screen rendered to PNG and checked at known pixels. Runs
// without a display (SDL_VIDEODRIVER=offscreen); skipped where no GL context exists.
// ZINDREL_KEEP_SHOTS=DIR keeps the pictures for a look.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/window/gl_renderer.h"
#include "engine/window/ui_painter.h"
#include "engine/window/window.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/support/gl_probe.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace eng::ui;
using eng::Color;
using eng::GameObject;

using testkit::glAvailable;

struct Shot {
  int w = 0, h = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> px{nullptr, stbi_image_free};
  Color at(int x, int y) const {
    const unsigned char* p = px.get() + (static_cast<size_t>(y) * w + x) * 3;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
  }
  int countNear(int x0, int y0, int x1, int y1, Color c) const {  // pixels within 0.1 of c
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const Color p = at(x, y);
        if (std::abs(p.r - c.r) < 0.1f && std::abs(p.g - c.g) < 0.1f && std::abs(p.b - c.b) < 0.1f) ++n;
      }
    return n;
  }
};

const Color kSky{0.0f, 0.0f, 0.4f, 1.0f};

class PainterTest : public uitest::UiFixture {
 protected:
  void SetUp() override {
    if (!glAvailable()) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    GameObject* camGo = world.createObject("Main Camera");
    camGo->setTag("MainCamera");
    cam = camGo->addComponent<eng::Camera>();
    cam->clearFlags = eng::CameraClearFlags::SolidColor;
    cam->backgroundColor = kSky;
    eng::window::installUiPainter();
  }
  void TearDown() override {
    if (const char* keep = std::getenv("ZINDREL_KEEP_SHOTS"))
      for (const auto& f : std::filesystem::directory_iterator(dir.path()))
        std::filesystem::copy_file(f.path(), std::filesystem::path(keep) / f.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
  }
  Shot shoot(const char* name) {
    const std::string path = dir.file(name);
    EXPECT_TRUE(eng::window::renderScreenshot(world, path, world.time().unscaledTime + 0.05));
    Shot s;
    int n = 0;
    s.px.reset(stbi_load(path.c_str(), &s.w, &s.h, &n, 3));
    return s;
  }
  testkit::TempDir dir;
  eng::Camera* cam = nullptr;
};

TEST_F(PainterTest, PanelsSpritesAndTextLandWhereTheirRectsAre) {
  panel(root, "Red", at(anchor::TopLeft, {0, 0}, {200, 100}), Color{1, 0, 0, 1});
  Image* faded = panel(root, "Faded", at(anchor::TopRight, {0, 0}, {200, 100}), Color::white());
  group(&faded->gameObject(), 0.5f);
  const auto sheet = loadAll("_SHEETS/Test");
  ASSERT_EQ(sheet.size(), 4u);
  image(root, "Green", at(anchor::BottomLeft, {0, 0}, {160, 160}), sheet[1]);  // "1": green, white frame
  label(root, "Words", "HELLO", at(anchor::Center, {0, 0}, {400, 120}), 80, Color::white());
  label(root, "Empty", "", at(anchor::Bottom, {0, 0}, {400, 120}), 80, Color::white());

  const Shot s = shoot("widgets.png");
  ASSERT_EQ(s.w, 1280);
  EXPECT_EQ(s.countNear(20, 20, 180, 80, {1, 0, 0, 1}), 160 * 60);
  const Color half = s.at(1180, 50);  // white at alpha 0.5 over the sky
  EXPECT_NEAR(half.r, 0.5f, 0.03f);
  EXPECT_NEAR(half.b, 0.7f, 0.03f);
  EXPECT_GT(s.at(80, 640).g, 0.7f);  // inside the sprite
  EXPECT_LT(s.at(80, 640).r, 0.3f);
  const int white = s.countNear(440, 300, 840, 420, Color::white());
  EXPECT_GT(white, 2000);           // the glyphs are there ...
  EXPECT_LT(white, 400 * 120 / 2);  // ... as letters, not a block
  EXPECT_EQ(s.countNear(440, 600, 840, 720, Color::white()), 0);
  EXPECT_EQ(s.countNear(600, 40, 680, 80, kSky), 80 * 40);  // nothing where nothing is
}

TEST_F(PainterTest, RotatedRectsTurnAndMasksClip) {
  Image* diamond = panel(root, "Diamond", centered({200, 200}), Color::white());
  diamond->gameObject().transform().setLocalEulerAngles({0, 0, 45});
  ScrollRect* strip = horizontalScroll(root, "Strip", at(anchor::Top, {0, -20}, {400, 100}), 0);
  panel(&strip->content->gameObject(), "Long", at(anchor::Left, {0, 0}, {1000, 100}), Color{0, 1, 0, 1});
  fitContent(strip);

  const Shot s = shoot("turned.png");
  EXPECT_GT(s.at(640, 360 - 130).r, 0.9f);      // a corner of the diamond, above the square's edge
  EXPECT_LT(s.at(640 - 95, 360 - 95).r, 0.1f);  // the square's corner is now empty
  EXPECT_GT(s.at(640 + 190, 70).g, 0.9f);       // inside the viewport
  EXPECT_LT(s.at(640 + 210, 70).g, 0.1f);       // the content goes on past it, clipped
}

TEST_F(PainterTest, CameraSpaceCanvasIsDrawnThroughItsCamera) {
  cam->rect = {0.5f, 0.0f, 0.5f, 1.0f};  // the right half of the screen
  GameObject* hud = canvas(world, "HUD", 3);
  Canvas* c = hud->getComponent<Canvas>();
  c->renderMode = RenderMode::ScreenSpaceCamera;
  c->worldCamera = cam;
  c->planeDistance = 5;
  panel(hud, "Whole", fill(), Color{1, 0, 1, 0.3f});
  panel(hud, "Centre", centered({40, 40}), Color{1, 1, 0, 1});  // on top: drawn later

  const Shot s = shoot("camera.png");
  EXPECT_GT(s.at(960, 360).g, 0.9f);  // the centre of the camera's half
  EXPECT_LT(s.at(960, 360).b, 0.3f);
  EXPECT_GT(s.at(700, 100).r, 0.2f);   // the tinted fill covers the right half ...
  EXPECT_LT(s.at(580, 100).r, 0.05f);  // ... and not the left
}

// Text is set on whole pixels and upright on every canvas: a label a fraction of a pixel off,
// or on a camera-space canvas whose camera is kilometres from the origin and turned, draws the
// very pixels of the same label on an overlay canvas.
TEST_F(PainterTest, TextLandsOnWholePixelsOnEveryCanvas) {
  cam->transform().setPosition({4800.0f, 350.0f, -5200.0f});
  cam->transform().setEulerAngles({12.0f, 37.0f, 0.0f});
  GameObject* hud = canvas(world, "Controls", 3);
  Canvas* c = hud->getComponent<Canvas>();
  Text* words = label(hud, "Words", "LEFT DOWN THR", at(anchor::Center, {0, 0}, {500, 80}), 30, Color::white());
  auto region = [](const Shot& s) {
    std::vector<unsigned char> px;
    for (int y = 300; y < 420; ++y)
      for (int x = 360; x < 920; ++x) px.push_back(s.px.get()[(static_cast<size_t>(y) * s.w + x) * 3]);
    return px;
  };
  const Shot overlay = shoot("overlay.png");
  ASSERT_GT(overlay.countNear(360, 300, 920, 420, Color::white()), 300);

  words->rectTransform()->setAnchoredPosition({0.3f, -0.2f});
  const Shot offset = shoot("offset.png");
  EXPECT_EQ(region(offset), region(overlay));

  words->rectTransform()->setAnchoredPosition({0.0f, 0.0f});
  c->renderMode = RenderMode::ScreenSpaceCamera;
  c->worldCamera = cam;
  c->planeDistance = 1.0f;
  const Shot cameraSpace = shoot("camera-text.png");
  EXPECT_EQ(region(cameraSpace), region(overlay));
}

// The game's window owns what it uploads: a sprite's pixels and a mesh's triangles are freed on
// the CPU after their first draw, and later frames draw them from the GPU. Screenshot contexts
// (and headless runs) keep every CPU copy, since each new context uploads again.
TEST_F(PainterTest, AWindowThatOwnsItsUploadsFreesCpuCopiesAndStillDrawsThem) {
  const eng::SpritePtr green = eng::Sprite::fromPixels("Green", 8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 255));
  for (size_t i = 0; i < green->texture->pixels.size(); i += 4)
    green->texture->pixels[i] = green->texture->pixels[i + 2] = 0;
  image(root, "Tile", at(anchor::TopLeft, {0, 0}, {100, 100}), green);
  eng::MeshBuilder b("cube");
  b.box({0, 0, 0}, {1, 1, 1}, Color::white());
  const eng::MeshPtr cube = b.build();
  auto red = std::make_shared<eng::Material>("Red", Color{1, 0, 0, 1});
  red->unlit = true;
  red->fog = false;
  GameObject* go = world.createObject("Cube");
  go->transform().setPosition({0, 0, 4});
  go->addComponent<eng::MeshRenderer>(cube, red);
  const std::vector<eng::Vertex> vertices = cube->vertices();
  const int triangles = cube->triangleCount();

  const Shot kept = shoot("kept.png");  // a screenshot context: nothing is freed
  EXPECT_GT(kept.at(50, 50).g, 0.9f);
  EXPECT_GT(kept.at(640, 360).r, 0.9f);
  EXPECT_EQ(green->texture->pixels.size(), 8u * 8u * 4u);
  EXPECT_FALSE(cube->cpuCopyReleased());
  EXPECT_EQ(cube->vertices().size(), vertices.size());

  {
    auto pictures = eng::window::PictureWindow::open(world);
    ASSERT_TRUE(pictures);
    eng::window::setContextOwnsUploads(true);
    const std::string first = dir.file("first.png"), second = dir.file("second.png");
    ASSERT_TRUE(pictures->writePng(world, first));
    EXPECT_TRUE(green->texture->pixelsReleased);
    EXPECT_TRUE(green->texture->pixels.empty());
    EXPECT_TRUE(cube->cpuCopyReleased());
    EXPECT_TRUE(cube->vertices().empty());
    EXPECT_EQ(cube->triangleCount(), triangles);  // what culling and statistics read stays
    EXPECT_EQ(cube->vertexCount(), static_cast<int>(vertices.size()));
    ASSERT_TRUE(pictures->writePng(world, second));  // drawn from the GPU copies alone
    for (const std::string& path : {first, second}) {
      Shot s;
      int n = 0;
      s.px.reset(stbi_load(path.c_str(), &s.w, &s.h, &n, 3));
      ASSERT_TRUE(s.px) << path;
      EXPECT_GT(s.at(50, 50).g, 0.9f) << path;
      EXPECT_LT(s.at(50, 50).r, 0.1f) << path;
      EXPECT_GT(s.at(640, 360).r, 0.9f) << path;
    }
  }

  // A later context has nothing left to upload: both are left out, said once each, no crash.
  const Shot after = shoot("after.png");
  EXPECT_LT(after.at(50, 50).g, 0.1f);
  EXPECT_LT(after.at(640, 360).r, 0.1f);
  EXPECT_TRUE(logs.containsPart("texture \"Green\" has no pixels left to upload"));
  EXPECT_TRUE(logs.containsPart("mesh \"cube\" has no triangles left to upload"));
}

// A painted sprite costs nothing until a window draws it, and is painted once for all frames.
TEST_F(PainterTest, APaintedSpriteIsPaintedWhenFirstDrawnAndOnlyThen) {
  int paints = 0;
  const eng::SpritePtr blue = eng::Sprite::painted("Blue", 4, 4, [&paints] {
    ++paints;
    std::vector<std::uint8_t> px(4 * 4 * 4, 255);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = px[i + 1] = 0;
    return px;
  });
  Image* tile = image(root, "Tile", at(anchor::TopLeft, {0, 0}, {100, 100}), blue);
  tile->gameObject().setActive(false);
  shoot("hidden.png");
  EXPECT_EQ(paints, 0);
  EXPECT_TRUE(blue->texture->pixels.empty());

  tile->gameObject().setActive(true);
  const Shot first = shoot("first.png");
  const Shot second = shoot("second.png");  // a new context: uploaded again from the same pixels
  EXPECT_EQ(paints, 1);
  for (const Shot* s : {&first, &second}) {
    EXPECT_GT(s->at(50, 50).b, 0.9f);
    EXPECT_LT(s->at(50, 50).r, 0.1f);
  }
  EXPECT_EQ(blue->texture->pixels.size(), 4u * 4u * 4u);
}

}  // namespace
