// Pointer routing: clicks reach the topmost interactable widget, never a hidden or inert one.
#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

namespace {

using namespace eng::ui;
using eng::GameObject;
using uitest::UiFixture;

// Puts two overlapping buttons on the fixture's canvas and checks which of them a press and
// release reaches. The tests go by two routes: tap() posts raw pointer events at a position and
// the click counters are read afterwards, while click() aims at a given widget and returns the
// reason it could not be clicked, or an empty string. Each test starts with fresh buttons and both
// counters at zero.
class PointerRoutingTest : public UiFixture {
 protected:
  int lowerClicks = 0, upperClicks = 0;
  Button* lower = counted("Lower", centered({300, 100}), lowerClicks);
  Button* upper = counted("Upper", centered({300, 100}, {100, 0}), upperClicks);  // overlaps lower's right part
  // Lower spans x 490 to 790 and Upper 590 to 890, so they share 590 to 790: x = 740 hits both, x
  // = 520 only Lower.
  const eng::Vec2 overlap{640 + 100, 360};
  const eng::Vec2 lowerOnly{640 - 120, 360};
};

TEST_F(PointerRoutingTest, LaterSiblingIsOnTopAndTakesTheClick) {
  tap(overlap);
  EXPECT_EQ(upperClicks, 1);
  EXPECT_EQ(lowerClicks, 0);
  tap(lowerOnly);
  EXPECT_EQ(lowerClicks, 1);
  EXPECT_EQ(click(&lower->gameObject()), "covered by Screen/Upper");  // its centre lies under Upper
  EXPECT_EQ(click(&upper->gameObject()), "");
  EXPECT_EQ(upperClicks, 2);
}

TEST_F(PointerRoutingTest, NonInteractableButtonGetsNothingButStillShieldsWhatIsBelow) {
  upper->interactable = false;
  tap(overlap);
  EXPECT_EQ(upperClicks, 0);
  EXPECT_EQ(lowerClicks, 0);
  EXPECT_EQ(click(&upper->gameObject()), "not interactable");
  EXPECT_EQ(upperClicks, 0);
}

TEST_F(PointerRoutingTest, HiddenOrDisabledWidgetsNeitherTakeNorBlockClicks) {
  upper->gameObject().setActive(false);
  tap(overlap);
  EXPECT_EQ(lowerClicks, 1);
  EXPECT_EQ(click(&upper->gameObject()), "hidden");
  EXPECT_EQ(click(&lower->gameObject()), "");
  EXPECT_EQ(lowerClicks, 2);

  upper->gameObject().setActive(true);
  // Disabling the canvas hides the widgets on it, so Lower is unreachable although its own object
  // is still active.
  root->getComponent<Canvas>()->setEnabled(false);
  tap(lowerOnly);
  EXPECT_EQ(lowerClicks, 2);
  EXPECT_EQ(click(&lower->gameObject()), "hidden");
}

TEST_F(PointerRoutingTest, HigherSortOrderCanvasIsOnTopOfEveryWidgetBelow) {
  eng::GameObject* popup = canvas(world, "Popup", 5);
  // A plain panel with no click listener still shields what is below. Ok is made after it, so it
  // lies on top and stays clickable.
  panel(popup, "Dim", fill(), theme().panel);
  int okClicks = 0;
  Button* ok = counted("Ok", centered({200, 80}, {0, -200}), okClicks, popup);
  EXPECT_EQ(click(&lower->gameObject()), "covered by Popup/Dim");
  tap(overlap);
  EXPECT_EQ(upperClicks + lowerClicks, 0);
  EXPECT_EQ(click(&ok->gameObject()), "");
  EXPECT_EQ(okClicks, 1);
  popup->getComponent<Canvas>()->sortOrder = -1;  // now below the screen
  EXPECT_EQ(click(&upper->gameObject()), "");
}

TEST_F(PointerRoutingTest, ReleaseAwayFromTheButtonIsNoClickButEndsTheHold) {
  int presses = 0, releases = 0;
  lower->onPress.addListener([&] { ++presses; });
  lower->onRelease.addListener([&] { ++releases; });
  pointer(lowerOnly, true);
  EXPECT_EQ(presses, 1);
  EXPECT_TRUE(lower->isPressed());
  EXPECT_EQ(lower->tintTarget()->tint(), lower->colors.pressed);
  // Only a new position is posted, with no button state, so the press is still held when the
  // release comes at (20, 20).
  world.input().postPointer({20, 20});
  frame();
  pointer({20, 20}, false);
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(lowerClicks, 0);
}

TEST_F(PointerRoutingTest, HandlerThatHidesItsButtonOnPressPreventsTheClick) {
  upper->onPress.addListener([&] { upper->gameObject().setActive(false); });
  // Upper is reachable when the click starts, but its press handler deactivates it before the
  // release, which is reported with a reason of its own.
  EXPECT_EQ(click(&upper->gameObject()), "click not delivered");
  EXPECT_EQ(upperClicks, 0);
  EXPECT_EQ(lowerClicks, 0);  // nor does the click fall through to what was below
}

TEST_F(PointerRoutingTest, ClickOnALabelGoesToItsButton) {
  EXPECT_EQ(click(&upper->gameObject().transform().find("Text")->gameObject()), "");
  EXPECT_EQ(upperClicks, 1);
}

}  // namespace
