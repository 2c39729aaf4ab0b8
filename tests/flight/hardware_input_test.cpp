// Keyboard provider: axis timing, both keys held, signs of the published inputs, view key.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "src/flight/fighter_hardware_input_system.h"

using Korvane::FighterGame::FighterHardwareInputSystem;

namespace {

// Drives the keyboard provider alone in a world, with no plane model behind it. A test posts key
// changes, ticks frames and reads the provider's published inputs or counts its view event. An
// axis moves by a fixed amount per frame, so the tests can name the exact frame at which it
// arrives.
class HardwareInputTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;  // 3 units/s x 1/60 s = 0.05 per frame
  void SetUp() override { input = world.createObject("plane")->addComponent<FighterHardwareInputSystem>(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.tick(kFrame);
  }
  void press(eng::Key k) { world.input().postKey(k, true); }
  void release(eng::Key k) { world.input().postKey(k, false); }

  eng::World world;
  FighterHardwareInputSystem* input = nullptr;
};

// Twenty frames of 0.05 make 1. After 19 the axis is near 0.95, and the twentieth lands exactly on
// the end because the value is held within its range; the way back to 0 takes the same count.
TEST_F(HardwareInputTest, HeldKeyReachesFullDeflectionInAThirdOfASecondAndReturnsAsFast) {
  press(eng::Key::W);
  frames(19);
  EXPECT_LT(input->SpeedControlInput, 1.0f);
  frames(1);
  EXPECT_EQ(input->SpeedControlInput, 1.0f);
  frames(5);
  EXPECT_EQ(input->SpeedControlInput, 1.0f);
  release(eng::Key::W);
  frames(19);
  EXPECT_GT(input->SpeedControlInput, 0.0f);
  frames(1);
  EXPECT_EQ(input->SpeedControlInput, 0.0f);
}

// Each frame adds a step for one key and takes one away for the other. At 0.3 the two cancel.
TEST_F(HardwareInputTest, BothKeysHoldAnAxisBetweenTheEndsAndDipItFromTheEnd) {
  press(eng::Key::D);
  frames(6);
  const float between = input->YawInput;
  ASSERT_NEAR(between, 0.3f, 1e-5f);
  press(eng::Key::A);
  frames(10);
  EXPECT_NEAR(input->YawInput, between, 1e-5f);
  release(eng::Key::A);
  // From 0.3 the axis needs 14 frames to reach 1; the rest hold it there.
  frames(20);
  ASSERT_EQ(input->YawInput, 1.0f);
  press(eng::Key::A);
  // At the end the forward step is cut off, so only the backward one counts: 1 to 0.95. From then
  // on the steps cancel again, 0.95 to 1 to 0.95.
  frames(1);
  EXPECT_NEAR(input->YawInput, 0.95f, 1e-6f);  // +1 stays +1, then one step back
  frames(3);
  EXPECT_NEAR(input->YawInput, 0.95f, 1e-5f);
}

struct KeySign {
  eng::Key key;
  // A pointer to member lets one test body read whichever input the row names.
  float FighterHardwareInputSystem::*published;
  float sign;
};

class PublishedSignTest : public HardwareInputTest, public ::testing::WithParamInterface<KeySign> {};

TEST_P(PublishedSignTest, KeyPublishesItsSign) {
  press(GetParam().key);
  // Ten frames more than full deflection needs, so the exact comparison holds.
  frames(30);
  EXPECT_EQ(input->*GetParam().published, GetParam().sign);
}

INSTANTIATE_TEST_SUITE_P(Keys, PublishedSignTest,
                         ::testing::Values(KeySign{eng::Key::W, &FighterHardwareInputSystem::SpeedControlInput, 1},
                                           KeySign{eng::Key::S, &FighterHardwareInputSystem::SpeedControlInput, -1},
                                           KeySign{eng::Key::D, &FighterHardwareInputSystem::YawInput, 1},
                                           KeySign{eng::Key::A, &FighterHardwareInputSystem::YawInput, -1},
                                           KeySign{eng::Key::I, &FighterHardwareInputSystem::PitchInput, 1},
                                           KeySign{eng::Key::K, &FighterHardwareInputSystem::PitchInput, -1},
                                           KeySign{eng::Key::L, &FighterHardwareInputSystem::RollInput,
                                                   -1},  // roll right = negative roll
                                           KeySign{eng::Key::J, &FighterHardwareInputSystem::RollInput, 1}));

TEST_F(HardwareInputTest, KeyAlreadyDownAtStartCountsAsReleasedUntilPressedAgain) {
  world.input().postKey(eng::Key::I, true);
  world.tick(kFrame);  // the edge happens in this frame ...
  world.destroy(&input->gameObject());
  input = world.createObject("late")->addComponent<FighterHardwareInputSystem>();
  frames(30);  // ... before the new provider's first frame: it never saw it
  EXPECT_TRUE(world.input().key(eng::Key::I));
  EXPECT_EQ(input->PitchInput, 0.0f);
  // Release and press are posted with no frame between them, and still count as a new press.
  release(eng::Key::I);
  press(eng::Key::I);
  frames(30);
  EXPECT_EQ(input->PitchInput, 1.0f);
}

// The press made before the listener was added is not delivered later, and ten frames of holding
// raise the event once, so two presses give 2.
TEST_F(HardwareInputTest, ViewKeyRaisesTheEventOncePerPressAndIsSafeWithoutListeners) {
  press(eng::Key::V);
  frames(1);  // nobody listens yet: nothing happens
  release(eng::Key::V);
  frames(1);
  int raised = 0;
  input->ChangeCameraViewEvent.addListener([&] { ++raised; });
  press(eng::Key::V);
  frames(10);
  release(eng::Key::V);
  frames(1);
  press(eng::Key::V);
  frames(1);
  EXPECT_EQ(raised, 2);
}

}  // namespace
