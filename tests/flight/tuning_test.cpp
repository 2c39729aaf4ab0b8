// The player's tuning on the flight providers: sensitivity and pitch inversion on each scheme's
// output, key and gamepad bindings taken at once (also mid-flight), and the tilt calibration's
// neutral, dead zone and response curve, for the device and for the mouse standing in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "src/app/preferences.h"
#include "src/flight/fighter_gamepad_input_system.h"
#include "src/flight/fighter_hardware_input_system.h"
#include "src/flight/fighter_tilt_input_system.h"
#include "tests/flight/flight_scene.h"

namespace {

using namespace Korvane::FighterGame;
using flighttest::FlightScene;

// Forward tilt of `deg` degrees from flat-facing (top edge away is positive).
eng::Vec3 tippedForward(float deg) {
  const float a = deg * eng::math::kDeg2Rad;
  return {0, -std::cos(a), -std::sin(a)};
}

struct TuningCase {
  InputScheme scheme;
  float gain;
  bool invert;
};

std::string caseName(const ::testing::TestParamInfo<TuningCase>& i) {
  const char* s[] = {"Keyboard", "Gamepad", "Tilt"};
  return std::string(s[static_cast<int>(i.param.scheme)]) + "Gain" +
         std::to_string(static_cast<int>(i.param.gain * 10)) + (i.param.invert ? "Inverted" : "");
}

class SchemeTuningTest : public FlightScene, public ::testing::WithParamInterface<TuningCase> {
 protected:
  Preferences& prefs() { return Preferences::of(world()); }

  // Drives the scheme's nose-down and right-yaw inputs part way and returns the provider that
  // published them, with the untuned values it would publish.
  FighterBaseInputSystem* drive(InputScheme s, float& rawPitch, float& rawYaw) {
    switch (s) {
      case InputScheme::Keyboard:
        key(eng::Key::I, true);
        key(eng::Key::D, true);
        frames(5);  // 5 x 0.02 s at 3 per second
        rawPitch = rawYaw = 0.3f;
        return plane->getComponent<FighterHardwareInputSystem>();
      case InputScheme::Gamepad:
        world().input().setGamepadCount(1);
        world().input().postGamepadAxis(eng::GamepadAxis::LeftY, -0.575f);  // pushed forward
        world().input().postGamepadAxis(eng::GamepadAxis::RightX, 0.575f);
        frames(1);
        rawPitch = rawYaw = (0.575f - 0.15f) / 0.85f;
        return plane->getComponent<FighterGamepadInputSystem>();
      case InputScheme::Tilt:
      case InputScheme::Count:
        break;
    }
    world().input().setTilt(true, {0, -1, 0});
    plane->getComponent<FighterTiltInputSystem>()->calibrate();
    world().input().setTilt(true, tippedForward(10));
    frames(1);
    rawPitch = (10.0f - 3.0f) / (25.0f - 3.0f);
    rawYaw = 0;
    return plane->getComponent<FighterTiltInputSystem>();
  }
};

TEST_P(SchemeTuningTest, SensitivityScalesAndInversionFlipsThePublishedSteering) {
  const TuningCase c = GetParam();
  prefs().setSensitivity(c.scheme, c.gain);
  prefs().setInvertPitch(c.scheme, c.invert);
  float pitch = 0, yaw = 0;
  FighterBaseInputSystem* p = drive(c.scheme, pitch, yaw);
  const float expectPitch = std::clamp(pitch * c.gain, -1.0f, 1.0f) * (c.invert ? -1.0f : 1.0f);
  EXPECT_NEAR(p->PitchInput, expectPitch, 1e-4f);
  EXPECT_NEAR(p->YawInput, std::clamp(yaw * c.gain, -1.0f, 1.0f), 1e-4f);
  // The other schemes are untouched by this one's tuning.
  for (int s = 0; s < static_cast<int>(InputScheme::Count); ++s)
    if (static_cast<InputScheme>(s) != c.scheme) {
      EXPECT_EQ(prefs().tuning(static_cast<InputScheme>(s)).sensitivity, 1.0f);
      EXPECT_FALSE(prefs().tuning(static_cast<InputScheme>(s)).invertPitch);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryScheme, SchemeTuningTest,
    ::testing::Values(TuningCase{InputScheme::Keyboard, 1.0f, false}, TuningCase{InputScheme::Keyboard, 0.5f, true},
                      TuningCase{InputScheme::Keyboard, 2.0f, false}, TuningCase{InputScheme::Gamepad, 1.0f, true},
                      TuningCase{InputScheme::Gamepad, 0.5f, false}, TuningCase{InputScheme::Gamepad, 2.0f, true},
                      TuningCase{InputScheme::Tilt, 1.0f, true}, TuningCase{InputScheme::Tilt, 0.5f, false},
                      TuningCase{InputScheme::Tilt, 2.0f, true}),
    caseName);

class BindingTest : public FlightScene {
 protected:
  Preferences& prefs() { return Preferences::of(world()); }
  FighterHardwareInputSystem* keys() { return plane->getComponent<FighterHardwareInputSystem>(); }
  FighterGamepadInputSystem* pad() { return plane->getComponent<FighterGamepadInputSystem>(); }
};

TEST_F(BindingTest, ARemappedKeyFliesAtOnceAndTheSwappedActionTakesTheOldKey) {
  // Nose up moves to I, which nose down held: nose down takes K.
  ASSERT_TRUE(prefs().bindKey(FlightAction::PitchUp, eng::Key::I));
  key(eng::Key::I, true);
  frames(5);
  EXPECT_LT(keys()->PitchInput, 0.0f) << "I now raises the nose";
  key(eng::Key::I, false);
  frames(20);
  key(eng::Key::K, true);
  frames(5);
  EXPECT_GT(keys()->PitchInput, 0.0f) << "K lowers it";
}

TEST_F(BindingTest, AKeyRemappedWhileHeldDoesNotStickTheAxis) {
  key(eng::Key::W, true);
  frames(5);
  ASSERT_GT(keys()->SpeedControlInput, 0.0f);
  prefs().bindKey(FlightAction::ThrottleUp, eng::Key::Up);  // W's release will never count now
  frames(20);
  EXPECT_EQ(keys()->SpeedControlInput, 0.0f);
}

TEST_F(BindingTest, KeysTheMenusNeedAreRefusedAndEveryActionKeepsAKey) {
  for (eng::Key k : {eng::Key::Escape, eng::Key::Enter, eng::Key::Tab, eng::Key::None})
    EXPECT_FALSE(prefs().bindKey(FlightAction::View, k));
  // A chain of swaps leaves nine different keys.
  prefs().bindKey(FlightAction::View, eng::Key::W);
  prefs().bindKey(FlightAction::ThrottleUp, eng::Key::A);
  prefs().bindKey(FlightAction::YawLeft, eng::Key::V);
  std::set<eng::Key> seen;
  for (int i = 0; i < kFlightActions; ++i) seen.insert(prefs().key(static_cast<FlightAction>(i)));
  EXPECT_EQ(seen.size(), static_cast<size_t>(kFlightActions));
  EXPECT_EQ(seen.count(eng::Key::None), 0u);
}

TEST_F(BindingTest, GamepadControlsMoveBetweenSticksAndButtonsOnlyWhereTheySuit) {
  EXPECT_FALSE(prefs().bindPad(PadAction::Pitch, PadControl::X));      // a button for an axis
  EXPECT_FALSE(prefs().bindPad(PadAction::View, PadControl::LeftX));   // a stick for a button
  ASSERT_TRUE(prefs().bindPad(PadAction::Pitch, PadControl::RightY));  // swaps with nothing
  ASSERT_TRUE(prefs().bindPad(PadAction::ThrottleUp, PadControl::RightShoulder));
  ASSERT_TRUE(prefs().bindPad(PadAction::View, PadControl::TriggerRight));  // free since throttle up moved
  world().input().setGamepadCount(1);
  world().input().postGamepadAxis(eng::GamepadAxis::RightY, -1.0f);
  world().input().postGamepadButton(eng::GamepadButton::RightShoulder, true);
  int views = 0;
  pad()->ChangeCameraViewEvent.addListener([&] { ++views; });
  world().input().postGamepadAxis(eng::GamepadAxis::TriggerRight, 1.0f);
  frames(3);
  EXPECT_EQ(pad()->PitchInput, 1.0f);
  EXPECT_EQ(pad()->SpeedControlInput, 1.0f);
  EXPECT_EQ(views, 1) << "a trigger held down switches the view once";
  // Unplugged: nothing stays deflected.
  world().input().setGamepadCount(0);
  frames(1);
  EXPECT_EQ(pad()->PitchInput, 0.0f);
  EXPECT_EQ(pad()->SpeedControlInput, 0.0f);
}

class CalibrationTest : public FlightScene {
 protected:
  Preferences& prefs() { return Preferences::of(world()); }
  FighterTiltInputSystem* tilt() { return plane->getComponent<FighterTiltInputSystem>(); }
};

TEST_F(CalibrationTest, StoredNeutralDeadZoneAndCurveShapeTheDeviceTilt) {
  world().input().setTilt(true, tippedForward(0));
  tilt()->calibrate();
  world().input().setTilt(true, tippedForward(20));
  const float before = tilt()->readSteering().y;
  EXPECT_NEAR(before, (20.0f - 3.0f) / 22.0f, 1e-4f);

  TiltCalibration cal = prefs().values().tilt;
  cal.captured = true;
  cal.neutral = {0, 20};  // the player holds it tipped 20 degrees away as level
  prefs().setTilt(cal);
  EXPECT_NEAR(tilt()->readSteering().y, 0.0f, 1e-4f) << "the stored neutral replaces the attempt's own";
  world().input().setTilt(true, tippedForward(26));  // 6 degrees past neutral
  EXPECT_NEAR(tilt()->readSteering().y, 3.0f / 22.0f, 1e-4f);
  cal.deadZone = 8;
  prefs().setTilt(cal);
  EXPECT_EQ(tilt()->readSteering().y, 0.0f) << "inside the wider dead zone";
  world().input().setTilt(true, tippedForward(20 + 8 + 8.5f));
  EXPECT_NEAR(tilt()->readSteering().y, 0.5f, 1e-4f);
  cal.curve = 2;
  prefs().setTilt(cal);
  EXPECT_NEAR(tilt()->readSteering().y, 0.25f, 1e-4f) << "gentler near neutral";
  world().input().setTilt(true, tippedForward(20 + 40));
  EXPECT_EQ(tilt()->readSteering().y, 1.0f) << "and still full at the end";
}

TEST_F(CalibrationTest, TheMouseStandInUsesTheSameNeutralAndDeadZone) {
  TiltCalibration cal = prefs().values().tilt;
  cal.captured = true;
  cal.neutralPointer = {0.25f, 0.5f};  // rests at a quarter of the width
  cal.deadZone = 10;                   // 10 of 25 degrees: 0.16 half screen heights of travel
  prefs().setTilt(cal);
  world().input().postPointer({320 + 50, 360});  // 50 px = 0.139 half heights: inside
  frames(1);
  EXPECT_EQ(tilt()->readSteering(), eng::Vec2(0, 0));
  world().input().postPointer({320 + 100, 360});  // 0.278: (0.278 - 0.16) / (0.4 - 0.16)
  frames(1);
  EXPECT_NEAR(tilt()->readSteering().x, (100.0f / 360.0f - 0.16f) / 0.24f, 1e-3f);
}

}  // namespace
