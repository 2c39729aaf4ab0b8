// CanvasGroup: faded-out or non-blocking panels let the pointer through; inert groups lock
// every selectable below them.
#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

namespace {

using namespace eng::ui;
using eng::GameObject;
using uitest::UiFixture;

// Checks how a group's alpha, blocksRaycasts and interactable settings decide whether a click
// reaches a button. Members initialise in declaration order, which matters here: the cover is made
// after the button and so lies over it, and the group needs the cover to exist.
class CanvasGroupTest : public UiFixture {
 protected:
  int clicks = 0;
  Button* below = counted("Below", centered({200, 80}), clicks);
  Image* cover = panel(root, "Cover", fill(), theme().panel);  // a full-screen panel on top
  CanvasGroup* coverGroup = group(&cover->gameObject());
};

TEST_F(CanvasGroupTest, OpaqueCoverBlocks) {
  EXPECT_EQ(click(&below->gameObject()), "covered by Screen/Cover");
  EXPECT_EQ(clicks, 0);
}

TEST_F(CanvasGroupTest, CoverAtAlphaZeroBlocksNothing) {
  coverGroup->alpha = 0.0f;
  EXPECT_EQ(click(&below->gameObject()), "");
  // The click above counted once and this tap on the centred button counts again, hence 2.
  tap({640, 360});
  EXPECT_EQ(clicks, 2);
}

TEST_F(CanvasGroupTest, CoverThatDoesNotBlockRaycastsLetsThePointerThrough) {
  coverGroup->blocksRaycasts = false;
  // Locking the cover's group must not lock the button, which sits beside the cover and not inside
  // it.
  coverGroup->interactable = false;
  tap({640, 360});
  EXPECT_EQ(clicks, 1);
}

TEST_F(CanvasGroupTest, NonInteractableGroupLocksButtonsInsideAndTintsThemDisabled) {
  // With the cover left on, the click would be refused as covered before the lock could be seen.
  cover->gameObject().setActive(false);
  GameObject* box = node(root, "Box", fill());
  int inner = 0;
  Button* b = counted("Inner", centered({200, 80}, {0, 200}), inner, box);
  CanvasGroup* g = group(box, 0.5f);
  g->interactable = false;
  EXPECT_EQ(click(&b->gameObject()), "not interactable");
  tap(centre(&b->gameObject()));
  EXPECT_EQ(inner, 0);
  EXPECT_FALSE(b->isInteractable());
  EXPECT_TRUE(b->interactable);  // its own flag is untouched

  std::vector<DrawItem> items;
  world.subsystem<UiSystem>().collectDrawItems(items);
  const auto it =
      std::find_if(items.begin(), items.end(), [&](const DrawItem& d) { return d.graphic == b->tintTarget(); });
  ASSERT_NE(it, items.end());
  EXPECT_FLOAT_EQ(it->color.a, theme().button.a * b->colors.disabled.a * 0.5f);  // own x disabled tint x group

  g->interactable = true;
  // The group's alpha is still 0.5 here, so a half-faded panel keeps taking clicks.
  EXPECT_EQ(click(&b->gameObject()), "");
  EXPECT_EQ(inner, 1);
}

}  // namespace
