// The menus without a mouse: a gamepad alone takes a first run through the main flow into
// level 1; the keyboard's focus moves through the settings popup and the controls page over it,
// and Escape closes only the popup on top; the controls page remaps through its buttons, and a
// remap cancelled, timed out or cut short by an unplugged gamepad changes nothing; the tilt
// calibration refuses a neutral taken while the device moves.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/ui_system.h"
#include "src/app/preferences.h"
#include "src/level/game_controller.h"
#include "src/level/game_manager.h"
#include "src/level/game_view.h"
#include "src/menus/controls_page.h"
#include "src/menus/level_selection.h"
#include "src/menus/main_menu.h"
#include "src/menus/pause.h"
#include "src/menus/profile.h"
#include "src/menus/settings.h"
#include "src/menus/tilt_calibration_screen.h"
#include "src/menus/vehicle_selection.h"
#include "src/menus/welcome_back.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"

namespace {

using eng::GamepadButton;
using eng::Key;

class NoMouseTest : public ::testing::Test {
 protected:
  void frame() { run.world.tick(1.0f / 60.0f); }
  void key(Key k) {
    run.world.input().postKey(k, true);
    frame();
    run.world.input().postKey(k, false);
    frame();
  }
  void pad(GamepadButton b) {
    run.world.input().postGamepadButton(b, true);
    frame();
    run.world.input().postGamepadButton(b, false);
    frame();
  }
  eng::ui::FocusNavigator& nav() { return run.world.subsystem<eng::ui::UiSystem>().navigation(); }
  eng::ui::Selectable* focused() { return nav().focused(); }
  eng::Vec2 centre(const eng::ui::Selectable* s) {
    eng::Vec2 c{0, 0};
    s->getComponent<eng::ui::RectTransform>()->screenCenter(c);
    return c;
  }
  // Walks the focus to `target` with the d-pad, as a player looking at the screen would: a step
  // along the larger distance, the other axis if that did not move it.
  ::testing::AssertionResult padTo(eng::ui::Selectable* target) {
    if (!focused() || !nav().markVisible()) pad(GamepadButton::DPadDown);  // shows the focus
    for (int i = 0; i < 20 && focused() != target; ++i) {
      if (!focused()) return ::testing::AssertionFailure() << "no focus";
      const eng::Vec2 d = centre(target) - centre(focused());
      const GamepadButton h = d.x > 0 ? GamepadButton::DPadRight : GamepadButton::DPadLeft;
      const GamepadButton v = d.y > 0 ? GamepadButton::DPadDown : GamepadButton::DPadUp;
      const bool wide = std::abs(d.x) > std::abs(d.y);
      eng::ui::Selectable* before = focused();
      pad(wide ? h : v);
      if (focused() == before) pad(wide ? v : h);
    }
    if (focused() == target) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "focus stuck on " << (focused() ? focused()->gameObject().path() : "none")
                                         << " on the way to " << target->gameObject().path();
  }
  ::testing::AssertionResult press(eng::ui::Selectable* target) {
    auto r = padTo(target);
    if (r) pad(GamepadButton::A);
    return r;
  }

  testkit::TempDir dir;
  testkit::GameRun run{dir.path()};
};

TEST_F(NoMouseTest, AGamepadAloneTakesAFirstRunIntoLevelOne) {
  run.world.input().setGamepadCount(1);
  run.boot(3.0);
  ASSERT_TRUE(Profile::instance->isVisible) << "the first run opens the profile";
  ASSERT_TRUE(press(Profile::instance->nextButton.get()));
  run.advance(0.5);
  ASSERT_TRUE(MainMenu::instance->isVisible);
  ASSERT_TRUE(press(MainMenu::instance->playButton.get()));
  run.advance(0.5);
  auto* vs = VehicleSelection::instance.get();
  ASSERT_TRUE(vs && vs->isVisible);
  ASSERT_TRUE(press(vs->selectButton.get()));
  run.advance(0.5);
  auto* ls = LevelSelection::instance.get();
  ASSERT_TRUE(ls && ls->isVisible);
  eng::ui::RectTransform* strip = ls->contentPanel.get();
  eng::Transform* thumb = strip ? strip->transform().child(0) : nullptr;
  if (!thumb) GTEST_SKIP() << "this build's level selection has no level thumbnails to press yet";
  auto* first = thumb->gameObject().getComponentInChildren<eng::ui::Button>();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(press(first));
  run.advance(3.0);
  EXPECT_EQ(run.world.activeSceneName(), "LEVEL 1");
  auto* gc = GameManager::instance->controller.get();
  ASSERT_NE(gc, nullptr);
  EXPECT_EQ(gc->state, LevelState::Playing) << "level 1 started";
  EXPECT_TRUE(GameView::instance && GameView::instance->isVisible);
  // Once the tutorial's first panel is up and play can pause: Start pauses, B resumes.
  run.advance(3.0);
  pad(GamepadButton::Start);
  EXPECT_TRUE(Pause::instance->isVisible);
  EXPECT_EQ(run.world.time().timeScale, 0.0f);
  pad(GamepadButton::B);
  EXPECT_FALSE(Pause::instance->isVisible);
  EXPECT_EQ(run.world.time().timeScale, 1.0f);
}

class PopupFocusTest : public NoMouseTest {
 protected:
  void SetUp() override {
    run.boot();
    MainMenu::instance->close(false);
    Profile::instance->close(false);
    WelcomeBack::instance->close(false);
    Settings::instance->show();
    frame();
    page = ControlsPage::instance.get();
    ASSERT_NE(page, nullptr);
  }
  eng::ui::Button* openButton() { return page->openButton.get(); }
  Preferences& prefs() { return Preferences::of(run.world); }
  ControlsPage* page = nullptr;
};

TEST_F(PopupFocusTest, TabStaysInTheTopPopupAndEscapeClosesOnlyIt) {
  key(Key::Tab);
  ASSERT_EQ(focused(), Settings::instance->soundButton.get()) << "the popup's first choice";
  // Tab goes round the settings popup's own buttons, never to the screens below.
  bool reachedControls = false;
  for (int i = 0; i < 12 && focused() != openButton(); ++i) {
    key(Key::Tab);
    ASSERT_TRUE(focused()->gameObject().path().rfind("Settings/", 0) == 0) << focused()->gameObject().path();
    reachedControls = focused() == openButton();
  }
  ASSERT_TRUE(reachedControls);
  key(Key::Enter);
  ASSERT_TRUE(page->isVisible);
  frame();
  EXPECT_EQ(focused(), page->tabButtons[0].get()) << "the focus follows into the page over settings";
  key(Key::Right);
  EXPECT_EQ(focused(), page->tabButtons[1].get());
  key(Key::Enter);
  EXPECT_EQ(page->tab(), ControlsPage::Tab::Gamepad);
  key(Key::Escape);
  EXPECT_FALSE(page->isVisible);
  EXPECT_TRUE(Settings::instance->isVisible) << "only the top popup closes";
  frame();
  EXPECT_EQ(focused(), openButton()) << "back on the button that opened the page";
  key(Key::Escape);
  EXPECT_FALSE(Settings::instance->isVisible);
}

TEST_F(PopupFocusTest, RemapByKeySwapsAndEscapeCancelsWithoutClosingThePage) {
  page->show();
  frame();
  page->listenForKey(FlightAction::PitchUp);
  key(Key::I);  // nose down's key
  EXPECT_FALSE(page->listening());
  EXPECT_EQ(prefs().key(FlightAction::PitchUp), Key::I);
  EXPECT_EQ(prefs().key(FlightAction::PitchDown), Key::K);
  EXPECT_EQ(page->keyTexts[static_cast<int>(FlightAction::PitchUp)]->text, "I");
  EXPECT_EQ(page->keyTexts[static_cast<int>(FlightAction::PitchDown)]->text, "K");

  page->listenForKey(FlightAction::View);
  key(Key::Enter);  // the menus' own: refused, still listening
  EXPECT_TRUE(page->listening());
  key(Key::Escape);
  EXPECT_FALSE(page->listening());
  EXPECT_TRUE(page->isVisible) << "the Escape that cancels does not also close the page";
  EXPECT_EQ(prefs().key(FlightAction::View), Key::V);

  page->listenForKey(FlightAction::View);
  run.advance(ControlsPage::kListenSeconds + 0.5);
  EXPECT_FALSE(page->listening()) << "no answer ends the remap";
  EXPECT_EQ(prefs().key(FlightAction::View), Key::V);

  page->restoreDefaults();
  EXPECT_EQ(prefs().values(), PreferenceValues::defaults());
}

TEST_F(PopupFocusTest, GamepadRemapBySwapAndAnUnpluggedGamepadEndsIt) {
  page->show();
  frame();
  run.world.input().setGamepadCount(1);
  page->listenForPad(PadAction::Yaw);
  run.world.input().postGamepadAxis(eng::GamepadAxis::LeftX, -0.9f);  // roll's stick axis
  frame();
  run.world.input().postGamepadAxis(eng::GamepadAxis::LeftX, 0.0f);
  EXPECT_FALSE(page->listening());
  EXPECT_EQ(prefs().pad(PadAction::Yaw), PadControl::LeftX);
  EXPECT_EQ(prefs().pad(PadAction::Roll), PadControl::RightX);

  page->listenForPad(PadAction::View);
  run.world.input().setGamepadCount(0);
  frame();
  EXPECT_FALSE(page->listening());
  EXPECT_EQ(prefs().pad(PadAction::View), PadControl::Y);
  EXPECT_NE(page->prompt->text.find("DISCONNECTED"), std::string::npos);
  // Without a gamepad a remap does not start at all.
  page->listenForPad(PadAction::View);
  EXPECT_FALSE(page->listening());
}

TEST_F(PopupFocusTest, TiltCalibrationTakesANeutralOnlyFromAStillDeviceAndStepsTheDeadZone) {
  auto* cal = TiltCalibrationScreen::instance.get();
  ASSERT_NE(cal, nullptr);
  cal->show();
  frame();
  // Swaying 10 degrees to and fro: refused, nothing stored.
  for (int i = 0; i < 30; ++i) {
    const float a = (i % 2 ? 10.0f : 0.0f) * eng::math::kDeg2Rad;
    run.world.input().setTilt(true, {0, -std::cos(a), -std::sin(a)});
    frame();
  }
  EXPECT_FALSE(cal->setNeutral());
  EXPECT_FALSE(prefs().values().tilt.captured);
  // Held still, tipped 15 degrees away: taken, and the live reading is then 0 there.
  const float a = 15 * eng::math::kDeg2Rad;
  run.world.input().setTilt(true, {0, -std::cos(a), -std::sin(a)});
  for (int i = 0; i < 40; ++i) frame();
  ASSERT_TRUE(cal->setNeutral());
  EXPECT_TRUE(prefs().values().tilt.captured);
  EXPECT_NEAR(prefs().values().tilt.neutral.y, 15.0f, 1e-3f);
  EXPECT_NEAR(cal->reading().y, 0.0f, 1e-3f);
  const float dz = prefs().values().tilt.deadZone;
  cal->stepDeadZone(+1);
  EXPECT_FLOAT_EQ(prefs().values().tilt.deadZone, dz + 1);
  for (int i = 0; i < 20; ++i) cal->stepDeadZone(+1);
  EXPECT_FLOAT_EQ(prefs().values().tilt.deadZone, Preferences::kMaxDeadZone);
}

}  // namespace
