// Anchors and reference-resolution scaling across phone and desktop screens; rotated rects.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "tests/engine/ui/ui_fixture.h"

namespace {

using namespace eng::ui;
using eng::GameObject;

struct Screen {
  float w, h;
};

class ScreenShapeTest : public ::testing::TestWithParam<Screen> {
 protected:
  eng::LogCapture logs;
  eng::World world;
};

// A bottom-right button 40 units in from the corner stays 40/720 of the screen height in from
// the corner, and 80/720 of it high, on every landscape phone shape; the whole reference
// rectangle stays visible on narrower desktop windows.
TEST_P(ScreenShapeTest, BottomRightButtonKeepsItsPlaceFromTheCorner) {
  const Screen s = GetParam();
  world.input().setScreenSize({s.w, s.h});
  GameObject* root = canvas(world, "Screen");
  Button* b = button(root, "Go", "GO", at(anchor::BottomRight, {-40, 40}, {200, 80}));
  world.tick(1.0f / 60.0f);

  const float sf = std::min(s.w / 1280.0f, s.h / 720.0f);
  eng::Vec2 c[4];
  ASSERT_TRUE(b->getComponent<RectTransform>()->getScreenCorners(c));  // bl, tl, tr, br
  EXPECT_NEAR(c[3].x, s.w - 40 * sf, 0.01f);
  EXPECT_NEAR(c[3].y, s.h - 40 * sf, 0.01f);
  EXPECT_NEAR(c[3].y - c[1].y, 80 * sf, 0.01f);
  EXPECT_NEAR(c[3].x - c[1].x, 200 * sf, 0.01f);
  if (s.w / s.h >= 16.0f / 9.0f - 1e-4f) {
    EXPECT_NEAR((s.w - c[3].x) / s.h, 40.0f / 720.0f, 1e-5);
    EXPECT_NEAR((c[3].y - c[1].y) / s.h, 80.0f / 720.0f, 1e-5);
    EXPECT_NEAR(root->getComponent<Canvas>()->size().y, 720.0f, 1e-3);
  }
  EXPECT_EQ(eng::ui::clickProblem(world, &b->gameObject()), "");
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenShapeTest,
                         ::testing::Values(Screen{1280, 720}, Screen{1920, 1080}, Screen{2400, 1080}, Screen{1600, 720},
                                           Screen{2340, 1080}, Screen{1024, 768}, Screen{800, 600}));

class RectLayoutTest : public uitest::UiFixture {};

TEST_F(RectLayoutTest, StretchedChildFollowsItsParentsSizeAndSizeWithCurrentAnchors) {
  GameObject* box = node(root, "Box", centered({400, 200}));
  GameObject* bar = node(box, "Bar", at(anchor::StretchTop, {0, -10}, {-20, 30}));
  RectTransform* br = bar->getComponent<RectTransform>();
  EXPECT_FLOAT_EQ(br->rect().width, 380);
  box->getComponent<RectTransform>()->setSizeDelta({600, 200});
  EXPECT_FLOAT_EQ(br->rect().width, 580);
  eng::Vec3 w[4];
  br->getWorldCorners(w);  // the parent changed size this frame; corners are current anyway
  EXPECT_FLOAT_EQ(w[1].x, 640 - 300 + 10);
  EXPECT_FLOAT_EQ(w[1].y, 360 + 100 - 10);
  br->setSizeWithCurrentAnchors(Axis::Horizontal, 100);
  EXPECT_FLOAT_EQ(br->rect().width, 100);
  EXPECT_FLOAT_EQ(br->sizeDelta().x, -500);
}

TEST_F(RectLayoutTest, PositionsWrittenIntoTheTransformAreKeptAndRotationTurnsTheRect) {
  GameObject* strip = node(root, "Strip", centered({100, 40}));
  RectTransform* rt = strip->getComponent<RectTransform>();
  strip->transform().setLocalPosition({12, -41.7f, 0});  // a HUD sliding its strip
  frame();
  EXPECT_FLOAT_EQ(rt->anchoredPosition().x, 12);
  EXPECT_FLOAT_EQ(rt->anchoredPosition().y, -41.7f);
  EXPECT_FLOAT_EQ(strip->transform().localPosition().y, -41.7f);

  rt->setAnchoredPosition({0, 0});
  strip->transform().setLocalEulerAngles({0, 0, 90});
  frame();
  eng::Vec2 c[4];
  rt->getScreenCorners(c);  // bl after a quarter turn anticlockwise lies bottom-right
  EXPECT_NEAR(c[0].x, 640 + 20, 1e-3);
  EXPECT_NEAR(c[0].y, 360 + 50, 1e-3);
  eng::Vec2 local;
  ASSERT_TRUE(rt->screenPointToLocalPoint({640 + 10, 360 - 30}, local));
  EXPECT_NEAR(local.x, 30, 1e-3);
  EXPECT_NEAR(local.y, -10, 1e-3);
}

}  // namespace

namespace {

// What the scenario runner's dump shows of a widget: its text, colour and state.
TEST_F(RectLayoutTest, WidgetsDescribeWhatTheyShow) {
  eng::ui::Button* b =
      eng::ui::button(root, "Buy", "BUY $1M", eng::ui::at(eng::ui::anchor::BottomRight, {-40, 40}, {200, 80}));
  b->interactable = false;
  nlohmann::ordered_json btn, txt;
  for (const auto& c : b->gameObject().components()) c->describe(btn);
  for (const auto& c : b->gameObject().transform().find("Text")->gameObject().components()) c->describe(txt);
  EXPECT_EQ(btn["interactable"], false);
  EXPECT_EQ(btn["size"], nlohmann::ordered_json::array({200.0, 80.0}));
  EXPECT_EQ(btn["anchoredPosition"], nlohmann::ordered_json::array({-40.0, 40.0}));
  EXPECT_EQ(txt["text"], "BUY $1M");
  EXPECT_EQ(txt["textColor"], nlohmann::ordered_json::array({1.0, 1.0, 1.0, 1.0}));
}

}  // namespace
