// The settings and shop popups drawn as a player sees them, at a phone-wide, a 16:9 and a 4:3
// screen: the popup's panel covers the middle (nothing of the menu reads through it) and every
// button of it lies inside the screen. ZINDREL_KEEP_SHOTS=DIR keeps the pictures for a look.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/ui/rect_transform.h"
#include "engine/window/ui_painter.h"
#include "engine/window/window.h"
#include "src/menus/main_menu.h"
#include "src/menus/pause.h"
#include "src/menus/profile.h"
#include "src/menus/settings.h"
#include "src/menus/shop.h"
#include "src/menus/welcome_back.h"
#include "tests/support/game_run.h"
#include "tests/support/gl_probe.h"
#include "tests/support/temp_dir.h"

namespace {

struct ShotCase {
  const char* screen;  // "Settings" or "Shop"
  int w, h;
};

class PopupShot : public ::testing::TestWithParam<ShotCase> {
 protected:
  void TearDown() override {
    if (const char* keep = std::getenv("ZINDREL_KEEP_SHOTS"))
      for (const auto& f : std::filesystem::directory_iterator(dir.path()))
        if (f.path().extension() == ".png")
          std::filesystem::copy_file(f.path(), std::filesystem::path(keep) / f.path().filename(),
                                     std::filesystem::copy_options::overwrite_existing);
  }
  testkit::TempDir dir;
};

TEST_P(PopupShot, CoversTheMiddleAndKeepsEveryButtonOnScreen) {
  if (!testkit::glAvailable()) GTEST_SKIP() << "no OpenGL context on this machine";
  const ShotCase c = GetParam();
  testkit::GameRun run(dir.path());
  run.boot();
  Profile::instance->close(false);
  WelcomeBack::instance->close(false);
  MainMenu::instance->show();
  eng::GameObject* root = nullptr;
  if (std::string(c.screen) == "SettingsOverPause") {
    // From the pause dialog: drawn over it, and its buttons are the ones the pointer reaches.
    Pause::instance->show();
    Settings::instance->show();
    root = &Settings::instance->gameObject();
  } else if (std::string(c.screen) == "Settings") {
    Settings::instance->show();
    root = &Settings::instance->gameObject();
  } else {
    Shop::instance->show();
    root = &Shop::instance->gameObject();
  }
  run.world.input().setScreenSize({static_cast<float>(c.w), static_cast<float>(c.h)});
  run.advance(0.2);

  eng::window::installUiPainter();
  eng::window::Options o;
  o.width = c.w;
  o.height = c.h;
  const std::string path =
      dir.file(std::string(c.screen) + "-" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".png");
  ASSERT_TRUE(eng::window::renderScreenshot(run.world, path, run.world.time().unscaledTime + 0.05, o));
  int w = 0, h = 0, n = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> px(stbi_load(path.c_str(), &w, &h, &n, 3), stbi_image_free);
  ASSERT_TRUE(px);
  ASSERT_EQ(w, c.w);
  // The middle of the screen is the popup's dark panel, not the menu's title or sky.
  const unsigned char* mid = px.get() + (static_cast<size_t>(h / 2) * w + w / 2) * 3;
  EXPECT_LT(mid[0] + mid[1] + mid[2], 3 * 90) << "the middle is not the popup's panel";

  // Every button of the popup lies on the screen: its rectangle sits between the screen's
  // corners brought into the button's own units.
  std::vector<eng::ui::Button*> buttons;
  root->getComponentsInChildren(buttons, true);
  ASSERT_FALSE(buttons.empty());
  for (auto* b : buttons) {
    const auto* rt = b->getComponent<eng::ui::RectTransform>();
    eng::Vec2 a, z;
    ASSERT_TRUE(rt->screenPointToLocalPoint({0, 0}, a) && rt->screenPointToLocalPoint({float(c.w), float(c.h)}, z));
    const eng::ui::Rect r = rt->rect();
    const float x0 = std::min(a.x, z.x), x1 = std::max(a.x, z.x), y0 = std::min(a.y, z.y), y1 = std::max(a.y, z.y);
    EXPECT_TRUE(r.x >= x0 && r.x + r.width <= x1 && r.y >= y0 && r.y + r.height <= y1) << b->gameObject().name();
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, PopupShot,
                         ::testing::Values(ShotCase{"Settings", 1280, 720}, ShotCase{"Settings", 2400, 1080},
                                           ShotCase{"Settings", 1024, 768}, ShotCase{"Shop", 1280, 720},
                                           ShotCase{"Shop", 2400, 1080}, ShotCase{"Shop", 1024, 768},
                                           ShotCase{"SettingsOverPause", 1280, 720}),
                         [](const ::testing::TestParamInfo<ShotCase>& i) {
                           return std::string(i.param.screen) + "_" + std::to_string(i.param.w) + "x" +
                                  std::to_string(i.param.h);
                         });

}  // namespace
