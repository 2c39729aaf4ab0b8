// Scroll views (clamped normalised position, dragging) and toggle groups (one on at a time).
#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

namespace {

using namespace eng::ui;
using eng::GameObject;
using uitest::UiFixture;

// Drives a horizontal scroll strip and a group of three toggles through both code calls and
// pointer events. ScrollTest makes the content wider than its viewport, records the reported
// positions and compares the normalised value with where the content really lies. ToggleGroupTest
// reads back the on states after a change to see that the group has switched the other toggles
// off. Both fill their widgets in SetUp, which runs after the fixture's constructor has made the
// canvas.
class ScrollTest : public UiFixture {
 protected:
  // An 800-unit viewport over a strip of ten 200-unit tiles 15 apart.
  ScrollRect* scroll = horizontalScroll(root, "Strip", centered({800, 240}), 15);
  // The parentheses matter: braces would make a two-element vector holding 10 and 0.
  std::vector<int> clicks = std::vector<int>(10, 0);
  std::vector<float> reported;
  void SetUp() override {
    GameObject* content = &scroll->content->gameObject();
    for (int i = 0; i < 10; ++i) {
      Button* b = button(content, "T" + std::to_string(i), std::to_string(i + 1), at(anchor::Left, {0, 0}, {200, 200}));
      b->onClick.addListener([this, i] { ++clicks[i]; });
    }
    // Sized in code, as a screen building its strip does: 10 x 200 + 10 x 15 + 15.
    RectTransform* c = scroll->content.get();
    // The tests rely on a content width of 2165 from here on, which leaves 2165 - 800 = 1365 units
    // of travel.
    c->setSizeDelta({c->rect().width + 2165, c->rect().height});
    scroll->onValueChanged.addListener([this](eng::Vec2 v) { reported.push_back(v.x); });
    frame();
  }
  // Zero at the start of the strip, and negative as the content slides left, down to -1365 at
  // position 1.
  float contentLeft() {  // the content's left edge relative to the viewport's, in units
    eng::Vec3 c[4], v[4];
    scroll->content->getWorldCorners(c);
    scroll->viewport->getWorldCorners(v);
    return c[0].x - v[0].x;  // overlay world units are pixels; the scale is 1 at 1280x720
  }
};

TEST_F(ScrollTest, NormalisedPositionIsClampedAndMovesTheContent) {
  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.0f);
  scroll->setHorizontalNormalizedPosition(0.3f);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.3f, 1e-5);
  EXPECT_NEAR(contentLeft(), -0.3f * (2165 - 800), 1e-2);
  scroll->setHorizontalNormalizedPosition(1.7f);
  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 1.0f);
  EXPECT_NEAR(contentLeft(), -(2165 - 800), 1e-2);
  scroll->setHorizontalNormalizedPosition(-2.0f);
  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.0f);
  // One report for each of the three calls, carrying the clamped value: 1.7 arrives as 1 and -2 as
  // 0.
  ASSERT_EQ(reported.size(), 3u);
  EXPECT_NEAR(reported[0], 0.3f, 1e-5);
  EXPECT_FLOAT_EQ(reported[1], 1.0f);
  EXPECT_FLOAT_EQ(reported[2], 0.0f);
}

TEST_F(ScrollTest, TilesOutsideTheViewportAreClippedAndCannotBeClicked) {
  GameObject* last = &scroll->content->gameObject().transform().child(9)->gameObject();
  // The viewport spans x 240 to 1040. The last tile begins far past the 1280-pixel screen edge,
  // while the fifth has its centre near 1200: on the screen but outside the viewport, hence the
  // different reason.
  EXPECT_EQ(click(last), "off screen");
  GameObject* fifth =
      &scroll->content->gameObject().transform().child(4)->gameObject();  // 860..1060: right of the view
  EXPECT_EQ(click(fifth), "clipped");
  scroll->setHorizontalNormalizedPosition(1.0f);
  EXPECT_EQ(click(last), "");
  EXPECT_EQ(clicks[9], 1);
}

TEST_F(ScrollTest, DraggingSlidesTheStripWithinItsEndsAndClicksNothing) {
  // Taken once, before the drag, because the tile moves with the content and the later positions
  // must be offsets from the point of the press.
  const eng::Vec2 start = centre(&scroll->content->gameObject().transform().child(1)->gameObject());
  pointer(start, true);
  world.input().postPointer(start + eng::Vec2(-300, 0));
  frame();
  EXPECT_TRUE(scroll->isDragging());
  // Dragging left raises the position: 300 of 1365 units is about 0.22.
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 300.0f / (2165 - 800), 1e-4);
  world.input().postPointer(start + eng::Vec2(-5000, 0));  // far past the end
  frame();
  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 1.0f);
  pointer(start + eng::Vec2(-5000, 0), false);
  EXPECT_FALSE(scroll->isDragging());
  EXPECT_EQ(std::count(clicks.begin(), clicks.end(), 0), 10);

  // A small wobble under the threshold is still a tap.
  const eng::Vec2 on = centre(&scroll->content->gameObject().transform().child(9)->gameObject());
  // The strip is still at its end after the drag, so the last tile is in view.
  pointer(on, true);
  pointer(on + eng::Vec2(4, 0), false);
  EXPECT_EQ(clicks[9], 1);
}

TEST_F(ScrollTest, ContentNoWiderThanTheViewportStaysAtTheStart) {
  scroll->content->setSizeDelta({500, 200});
  // With 500 units of content in an 800-unit viewport there is no travel, so the request for 0.7
  // ends at 0.
  scroll->setHorizontalNormalizedPosition(0.7f);
  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.0f);
  EXPECT_NEAR(contentLeft(), 0.0f, 1e-3);
}

class ToggleGroupTest : public UiFixture {
 protected:
  ToggleGroup* g = node(root, "Choices", fill())->addComponent<ToggleGroup>();
  std::vector<Toggle*> t;
  void SetUp() override {
    for (int i = 0; i < 3; ++i)
      t.push_back(
          toggle(&g->gameObject(), "A" + std::to_string(i), "", at(anchor::Left, {40.0f + 220 * i, 0}, {200, 120}), g));
  }
  std::vector<bool> states() { return {t[0]->isOn(), t[1]->isOn(), t[2]->isOn()}; }
};

TEST_F(ToggleGroupTest, OneOnAtATime) {
  t[0]->setIsOn(true);
  EXPECT_EQ(states(), (std::vector<bool>{true, false, false}));
  ASSERT_EQ(click(&t[2]->gameObject()), "");
  EXPECT_EQ(states(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(g->activeToggle(), t[2]);
  EXPECT_TRUE(t[2]->graphic->enabled());
  EXPECT_FALSE(t[0]->graphic->enabled());
  ASSERT_EQ(click(&t[2]->gameObject()), "");  // clicking the chosen one keeps it chosen
  EXPECT_EQ(states(), (std::vector<bool>{false, false, true}));
  t[2]->setIsOn(false);  // nor can code leave the group empty
  EXPECT_TRUE(t[2]->isOn());
}

TEST_F(ToggleGroupTest, ChangesAreReportedOffThenOnAndSwitchOffCanBeAllowed) {
  // Set before the listeners are added, so the log holds only the switch from toggle 0 to toggle
  // 1.
  t[0]->setIsOn(true);
  std::vector<std::string> log;
  for (int i = 0; i < 3; ++i)
    t[i]->onValueChanged.addListener([&log, i](bool on) { log.push_back(std::to_string(i) + (on ? "+" : "-")); });
  t[1]->setIsOn(true);
  EXPECT_EQ(log, (std::vector<std::string>{"0-", "1+"}));
  g->allowSwitchOff = true;
  ASSERT_EQ(click(&t[1]->gameObject()), "");
  EXPECT_EQ(states(), (std::vector<bool>{false, false, false}));
}

}  // namespace
