// Animator: boolean parameters drive authored poses, blended over the transition time.
#include "engine/render/animator.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

using eng::Vec3;

// Runs an Animator on a plane whose child, the gear, moves between two authored poses, and reads
// the result from the gear's own transform. Down needs GearOut, while Up needs InAir and no
// GearOut, and each state blends in over half a second. Tests set the parameters and then advance
// the world, since the pose moves during ticks.
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* plane = world.createObject("Plane");
    gear = world.createObject("Gear", &plane->transform());
    animator = plane->addComponent<eng::Animator>();
    animator->addBool("InAir", false);
    animator->addBool("GearOut", true);
    animator->addState({"Down", {{"GearOut", true}}, {{gear, {0, -1, 0}, eng::math::euler(0, 0, 0)}}, 0.5f});
    animator->addState(
        {"Up", {{"InAir", true}, {"GearOut", false}}, {{gear, {0, 0, 0}, eng::math::euler(90, 0, 0)}}, 0.5f});
  }
  float gearAngle() const { return gear->transform().localEulerAngles().x; }
  eng::World world;
  eng::GameObject* gear = nullptr;
  eng::Animator* animator = nullptr;
};

TEST_F(AnimatorTest, TheEntryPoseIsTakenAtOnce) {
  // One short tick is far less than the half-second blend, so reaching -1 here means the entry
  // pose is not blended in.
  world.tick(0.02f);
  EXPECT_EQ(animator->currentStateName(), "Down");
  EXPECT_NEAR(gear->transform().localPosition().y, -1, 1e-5);
}

TEST_F(AnimatorTest, BooleansMoveTheGearUpAndDownOverTheTransitionTime) {
  world.tick(0.02f);
  animator->setBool("InAir", true);
  animator->setBool("GearOut", false);
  EXPECT_TRUE(animator->getBool("InAir"));
  // Half of the 0.5 second blend: 45 of 90 degrees, and y halfway from -1 to 0. One step of 0.01
  // turns the gear about 1.8 degrees, so the tolerance of 2 allows for being a step off.
  world.advance(0.25, 0.01f);
  EXPECT_EQ(animator->currentStateName(), "Up");
  EXPECT_TRUE(animator->isInTransition());
  EXPECT_NEAR(gearAngle(), 45, 2.0f);
  EXPECT_NEAR(gear->transform().localPosition().y, -0.5f, 0.05f);
  world.advance(0.3, 0.01f);
  EXPECT_FALSE(animator->isInTransition());
  EXPECT_NEAR(gearAngle(), 90, 1e-2);
  EXPECT_NEAR(gear->transform().localPosition().y, 0, 1e-5);

  animator->setBool("InAir", false);
  animator->setBool("GearOut", true);
  world.advance(0.6, 0.01f);
  EXPECT_EQ(animator->currentStateName(), "Down");
  EXPECT_NEAR(gear->transform().localPosition().y, -1, 1e-5);
}

TEST_F(AnimatorTest, ReversingMidwayBlendsBackFromWhereTheBoneIs) {
  world.tick(0.02f);
  animator->setBool("InAir", true);
  animator->setBool("GearOut", false);
  world.advance(0.2, 0.01f);
  const float midway = gear->transform().localPosition().y;
  // InAir stays true, but Down asks only for GearOut, so this alone turns the gear back. A blend
  // starting from Up's finished pose would jump to 0.
  animator->setBool("GearOut", true);
  world.tick(0.001f);
  EXPECT_NEAR(gear->transform().localPosition().y, midway, 0.01f);  // no jump
  world.advance(0.6, 0.01f);
  EXPECT_NEAR(gear->transform().localPosition().y, -1, 1e-5);
}

TEST_F(AnimatorTest, UnknownParametersReadFalseAndAreReported) {
  eng::LogCapture logs;
  animator->setBool("Flaps", true);
  EXPECT_FALSE(animator->getBool("Flaps"));
  // Setting an unknown name must not create the parameter.
  EXPECT_FALSE(animator->hasParameter("Flaps"));
  EXPECT_TRUE(logs.containsPart("Flaps"));
}

}  // namespace
