// What a player sees of the menus: the plane of plane selection stands in front of the menu
// camera and is drawn (no canvas paints over the middle of the screen), and, when
// ZINDREL_MENU_SHOTS names a folder, pictures of plane and level selection at 16:9, 20:9 and
// 4:3 for a person to look at. The drawing cases skip where no OpenGL context can be made.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/render_scene.h"
#include "engine/window/ui_painter.h"
#include "engine/window/window.h"
#include "src/data/data_manager.h"
#include "src/menus/custom_message.h"
#include "src/menus/level_selection.h"
#include "src/menus/main_menu.h"
#include "src/menus/pause.h"
#include "src/menus/profile.h"
#include "src/menus/quit.h"
#include "src/menus/rate.h"
#include "src/menus/settings.h"
#include "src/menus/shop.h"
#include "src/menus/vehicle_selection.h"
#include "src/menus/welcome_back.h"
#include "tests/support/game_run.h"
#include "tests/support/gl_probe.h"
#include "tests/support/temp_dir.h"

namespace {

struct Picture {
  int w = 0, h = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> px{nullptr, stbi_image_free};
  // Mean absolute difference from another picture over the middle third, 0..255.
  double middleDifference(const Picture& o) const {
    double sum = 0;
    int n = 0;
    for (int y = h / 3; y < 2 * h / 3; ++y)
      for (int x = w / 3; x < 2 * w / 3; ++x, ++n)
        for (int c = 0; c < 3; ++c) {
          const size_t i = (static_cast<size_t>(y) * w + x) * 3 + c;
          sum += std::abs(int(px.get()[i]) - int(o.px.get()[i])) / 3.0;
        }
    return n ? sum / n : 0;
  }
};

Picture load(const std::string& path) {
  Picture p;
  int n = 0;
  p.px.reset(stbi_load(path.c_str(), &p.w, &p.h, &n, 3));
  return p;
}

class MenuLookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run.boot();
    Profile::instance->close(false);
    eng::window::installUiPainter();
  }
  void TearDown() override { eng::window::uninstallUiPainter(); }

  void toPlaneSelection() {
    MainMenu::instance->play();
    run.advance(0.5);
  }
  bool shoot(const std::string& path, int w, int h) {
    eng::window::Options o;
    o.width = w;
    o.height = h;
    return eng::window::renderScreenshot(run.world, path, run.world.time().unscaledTime, o);
  }

  testkit::TempDir dir;
  testkit::GameRun run{dir.path()};
};

TEST_F(MenuLookTest, TheShownPlaneStandsInTheMiddleOfTheMenuCamerasView) {
  toPlaneSelection();
  auto* cam = eng::Camera::main();
  ASSERT_NE(cam, nullptr);
  const auto& vehicles = VehicleSelection::instance->vehicles;
  ASSERT_EQ(vehicles.size(), DataManager::instance->data.vehicles.size());
  for (size_t i = 0; i < vehicles.size(); ++i) {
    const eng::Vec3 v = cam->worldToViewportPoint(vehicles[i]->transform().position());
    EXPECT_GT(v.z, 0) << i;
    EXPECT_NEAR(v.x, 0.5f, 0.05f) << i;
    EXPECT_GT(v.y, 0.25f) << i;  // above the figures and buttons along the bottom
    EXPECT_LT(v.y, 0.6f) << i;
  }
}

TEST_F(MenuLookTest, ThePlaneIsDrawnThroughTheMiddleOfPlaneSelection) {
  if (!testkit::glAvailable()) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
  toPlaneSelection();
  const std::string with = dir.path() + "/with.png", without = dir.path() + "/without.png";
  ASSERT_TRUE(shoot(with, 640, 360));
  for (auto& v : VehicleSelection::instance->vehicles) v->setActive(false);
  ASSERT_TRUE(shoot(without, 640, 360));
  const Picture a = load(with), b = load(without);
  ASSERT_TRUE(a.px && b.px);
  EXPECT_GT(a.middleDifference(b), 5.0);  // the sky alone is a smooth gradient: nothing differs
}

// Every popup's panel is opaque: the menus behind it and the turning plane cannot be read
// through it.
TEST_F(MenuLookTest, NoPopupPanelLetsTheSceneThrough) {
  const eng::GameObject* popups[] = {&Profile::instance->gameObject(),  &WelcomeBack::instance->gameObject(),
                                     &Shop::instance->gameObject(),     &Rate::instance->gameObject(),
                                     &Pause::instance->gameObject(),    &Quit::instance->gameObject(),
                                     &Settings::instance->gameObject(), &CustomMessage::instance->gameObject()};
  for (const eng::GameObject* root : popups) {
    const eng::ui::Image* panel = nullptr;
    for (const auto* child : root->transform().children())
      if (child->gameObject().name() == "Panel") panel = child->gameObject().getComponent<eng::ui::Image>();
    ASSERT_NE(panel, nullptr) << root->name();
    EXPECT_EQ(panel->color.a, 1.0f) << root->name();
  }
}

TEST_F(MenuLookTest, PicturesForAPersonToLookAt) {
  const char* folder = std::getenv("ZINDREL_MENU_SHOTS");
  if (!folder || !*folder) GTEST_SKIP() << "set ZINDREL_MENU_SHOTS to a folder to write the pictures";
  if (!testkit::glAvailable()) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
  const std::string out = folder;
  const struct { int w, h; } sizes[] = {{1280, 720}, {2400, 1080}, {1024, 768}};
  const auto all = [&](const std::string& name) {
    for (auto s : sizes)
      EXPECT_TRUE(shoot(out + "/" + name + "_" + std::to_string(s.w) + "x" + std::to_string(s.h) + ".png", s.w, s.h));
  };
  all("main_menu");
  toPlaneSelection();
  all("plane_selection");
  for (int i = 0; i < 4; ++i) VehicleSelection::instance->nextVehicle();
  run.advance(3.0);
  all("plane_selection_last");
  for (int i = 0; i < 3; ++i) VehicleSelection::instance->previousVehicle();
  all("plane_selection_locked");
  VehicleSelection::instance->unlock();  // not enough money: the alert over the plane
  run.advance(0.3);
  all("plane_selection_no_money");
  run.advance(3.0);
  VehicleSelection::instance->previousVehicle();
  VehicleSelection::instance->select();
  run.advance(1.2);
  all("level_selection_new");
  // A player further on: level 6 current, free mode open, money to spend.
  LevelSelection::instance->close(false);
  Data& d = DataManager::instance->data;
  d.currentLevel = 5;
  d.totalCoins = 12.34;
  LevelSelection::instance->show();
  run.advance(1.2);
  all("level_selection_level6");
}

}  // namespace
