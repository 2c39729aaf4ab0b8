// Keyboard and gamepad focus: moving between buttons, pressing them, a popup taking the focus
// and the back key closing it, the focus coming back to where it was.
#include "engine/ui/focus.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

namespace {

using namespace eng::ui;
using eng::GamepadButton;
using eng::Key;
using uitest::UiFixture;

class FocusTest : public UiFixture {
 protected:
  // A 2 x 2 grid of buttons on the screen: A B over C D.
  FocusTest() {
    a = counted("A", centered({200, 80}, {-200, 100}), clicks[0]);
    b = counted("B", centered({200, 80}, {200, 100}), clicks[1]);
    c = counted("C", centered({200, 80}, {-200, -100}), clicks[2]);
    d = counted("D", centered({200, 80}, {200, -100}), clicks[3]);
    frame();
  }
  void press(Key k) {
    world.input().postKey(k, true);
    frame();
    world.input().postKey(k, false);
    frame();
  }
  void pad(GamepadButton k) {
    world.input().postGamepadButton(k, true);
    frame();
    world.input().postGamepadButton(k, false);
    frame();
  }
  Selectable* focused() { return nav().focused(); }
  FocusNavigator& nav() { return world.subsystem<UiSystem>().navigation(); }

  // A popup over everything: a dim layer and two buttons, OK (focus starts there) and Close
  // (what the back key presses).
  void openPopup() {
    popup = canvas(world, "Popup", 50);
    panel(popup, "Dim", fill(), {0, 0, 0, 0.5f});
    ok = counted("OK", centered({200, 80}, {-150, 0}), popupClicks, popup);
    close = button(popup, "Close", "CLOSE", centered({200, 80}, {150, 0}));
    close->onClick.addListener([this] { popup->setActive(false); });
    popup->addComponent<BackAction>()->button = close;
    popup->getComponent<Canvas>()->firstSelected = ok;
    frame();
  }

  int clicks[4] = {0, 0, 0, 0};
  int popupClicks = 0;
  Button *a, *b, *c, *d;
  eng::GameObject* popup = nullptr;
  Button *ok = nullptr, *close = nullptr;
};

TEST_F(FocusTest, FirstPressShowsTheFocusThenArrowsMoveItByDirection) {
  EXPECT_FALSE(nav().markVisible());
  press(Key::Right);  // shows the first in reading order without moving
  EXPECT_EQ(focused(), a);
  EXPECT_TRUE(nav().markVisible());
  press(Key::Right);
  EXPECT_EQ(focused(), b);
  press(Key::Down);
  EXPECT_EQ(focused(), d);
  press(Key::Left);
  EXPECT_EQ(focused(), c);
  press(Key::Left);  // nothing further left: it stays
  EXPECT_EQ(focused(), c);
  press(Key::Up);
  EXPECT_EQ(focused(), a);
}

TEST_F(FocusTest, TabStepsInReadingOrderAndWraps) {
  press(Key::Tab);
  std::vector<Selectable*> seen;
  for (int i = 0; i < 4; ++i) {
    seen.push_back(focused());
    press(Key::Tab);
  }
  EXPECT_EQ(seen, (std::vector<Selectable*>{a, b, c, d}));
  EXPECT_EQ(focused(), a);
  world.input().postKey(Key::LeftShift, true);
  press(Key::Tab);
  EXPECT_EQ(focused(), d);
}

TEST_F(FocusTest, EnterAndGamepadAPressTheFocusedButtonOnly) {
  press(Key::Enter);  // no focus shown yet: nothing pressed
  EXPECT_EQ(clicks[0] + clicks[1] + clicks[2] + clicks[3], 0);
  pad(GamepadButton::DPadDown);
  pad(GamepadButton::DPadDown);
  ASSERT_EQ(focused(), c);
  press(Key::Enter);
  pad(GamepadButton::A);
  EXPECT_EQ(clicks[2], 2);
  EXPECT_EQ(clicks[0] + clicks[1] + clicks[3], 0);
}

TEST_F(FocusTest, LeftStickMovesOncePerPush) {
  world.input().setGamepadCount(1);
  press(Key::Tab);
  world.input().postGamepadAxis(eng::GamepadAxis::LeftX, 1.0f);
  for (int i = 0; i < 5; ++i) frame();  // held over: one move only
  EXPECT_EQ(focused(), b);
  world.input().postGamepadAxis(eng::GamepadAxis::LeftX, 0.0f);
  frame();
  world.input().postGamepadAxis(eng::GamepadAxis::LeftY, 1.0f);  // pulled towards the player: down
  frame();
  EXPECT_EQ(focused(), d);
}

TEST_F(FocusTest, PopupTakesTheFocusAndBackClosesItGivingTheFocusBack) {
  press(Key::Tab);
  press(Key::Tab);
  ASSERT_EQ(focused(), b);
  openPopup();
  frame();
  EXPECT_EQ(focused(), ok) << "the mark follows into the popup";
  // The screen below cannot be reached while the popup is up.
  for (int i = 0; i < 4; ++i) {
    press(Key::Tab);
    EXPECT_TRUE(focused() == ok || focused() == close);
  }
  press(Key::Escape);
  EXPECT_FALSE(popup->activeSelf());
  frame();
  EXPECT_EQ(focused(), b) << "back where it was before the popup";
  EXPECT_EQ(popupClicks, 0);
}

TEST_F(FocusTest, GamepadBIsTheBackKeyAndAKeyTheGameTookIsNotSeen) {
  openPopup();
  pad(GamepadButton::B);
  EXPECT_FALSE(popup->activeSelf());
  popup->setActive(true);
  frame();
  // A component that acts on Escape itself takes it, and the popup stays.
  struct Taker : eng::Component {
    void update() override {
      if (world().input().keyDown(Key::Escape)) world().input().consumeKeyDown(Key::Escape);
    }
  };
  root->addComponent<Taker>();
  press(Key::Escape);
  EXPECT_TRUE(popup->activeSelf());
}

TEST_F(FocusTest, PointerUseHidesTheMarkAndUnnavigableButtonsAreSkipped) {
  b->navigable = false;
  press(Key::Tab);
  press(Key::Tab);
  EXPECT_EQ(focused(), c);
  Rect r;
  EXPECT_TRUE(nav().markRect(r));
  tap({5, 5});
  EXPECT_FALSE(nav().markVisible());
  EXPECT_FALSE(nav().markRect(r));
}

}  // namespace
