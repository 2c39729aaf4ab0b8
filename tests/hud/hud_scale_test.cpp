// The HUD size setting: a HUD canvas grows and shrinks with it at once, everything on it keeping
// its place relative to the screen's edges.
#include "src/hud/hud_scale.h"

#include <gtest/gtest.h>

#include "engine/ui/layout.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(HudScaleTest, TheCanvasFollowsTheSettingAtOnce) {
  testkit::TempDir dir;
  testkit::GameRun run(dir.path());
  run.world.input().setScreenSize({1280, 720});
  eng::GameObject* root = eng::ui::canvas(run.world, "Hud");
  auto* corner = eng::ui::panel(root, "Corner", eng::ui::at(eng::ui::anchor::TopRight, {-20, -20}, {100, 50}), {});
  root->addComponent<HudScaler>();
  auto* canvas = root->getComponent<eng::ui::Canvas>();
  const auto widthOnScreen = [&] {
    run.world.tick(1.0f / 60.0f);
    return corner->rectTransform()->width() * canvas->scaleFactor();
  };
  const float normal = widthOnScreen();
  Preferences& p = Preferences::of(run.world);
  for (HudScale s : {HudScale::Large, HudScale::Small, HudScale::Normal}) {
    p.setHudScale(s);
    EXPECT_NEAR(widthOnScreen(), normal * HudScaler::factor(s), 0.01f);
    eng::Vec2 c;
    corner->rectTransform()->screenCenter(c);
    EXPECT_NEAR(1280 - c.x, (20 + 50) * canvas->scaleFactor(), 0.5f) << "still in from the top-right corner";
  }
}

}  // namespace
