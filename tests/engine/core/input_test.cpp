// Key edges per frame and the back key.
#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace {

// Posts key and pointer events to a world's input, ticks the world and reads the state back. A
// posted event shows in the queries after the next tick. An edge such as keyDown lasts for that
// one frame, while key stays true until a release has been posted and ticked.
TEST(InputTest, EdgesLastOneFrameAndHeldStatePersists) {
  eng::World world;
  auto& in = world.input();
  in.postKey(eng::Key::W, true);
  world.tick(0.016f);
  EXPECT_TRUE(in.keyDown(eng::Key::W));
  EXPECT_TRUE(in.key(eng::Key::W));
  world.tick(0.016f);
  EXPECT_FALSE(in.keyDown(eng::Key::W));
  EXPECT_TRUE(in.key(eng::Key::W));
  in.postKey(eng::Key::W, false);
  world.tick(0.016f);
  EXPECT_TRUE(in.keyUp(eng::Key::W));
  EXPECT_FALSE(in.key(eng::Key::W));
}

TEST(InputTest, ATapBetweenFramesReportsBothEdges) {
  eng::World world;
  auto& in = world.input();
  // Both events go in before a single tick, so that frame has to report the down and the up edge
  // together.
  in.postKey(eng::Key::Escape, true);
  in.postKey(eng::Key::Escape, false);
  world.tick(0.016f);
  EXPECT_TRUE(in.backKeyDown());
  EXPECT_TRUE(in.keyUp(eng::Key::Escape));
}

TEST(InputTest, KeyNames) {
  EXPECT_EQ(eng::keyFromName("w"), eng::Key::W);
  EXPECT_EQ(eng::keyFromName("Escape"), eng::Key::Escape);
  EXPECT_EQ(eng::keyFromName("back"), eng::Key::Escape);
  EXPECT_FALSE(eng::keyFromName("NoSuchKey").has_value());
}

TEST(InputTest, PointerPressAndRelease) {
  eng::World world;
  auto& in = world.input();
  in.postPointer({100, 50}, true);
  world.tick(0.016f);
  EXPECT_TRUE(in.pointerDown());
  EXPECT_EQ(in.pointerPosition(), eng::Vec2(100, 50));
  in.postPointer({100, 50}, false);
  world.tick(0.016f);
  EXPECT_TRUE(in.pointerUp());
  EXPECT_FALSE(in.pointerHeld());
}

}  // namespace
