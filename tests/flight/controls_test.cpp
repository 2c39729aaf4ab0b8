// The control hub, the on-screen buttons, the touch, tilt and gamepad providers and the
// controls manager, in a scene built from the game's content.
#include <gtest/gtest.h>

#include "src/flight/bank_assist.h"
#include "src/flight/dashboard_speed_display.h"
#include "src/flight/fighter_gamepad_input_system.h"
#include "src/flight/fighter_hardware_input_system.h"
#include "src/flight/fighter_tilt_input_system.h"
#include "src/flight/fighter_touch_input_system.h"
#include "src/level/cameras/camera_follow.h"
#include "tests/flight/flight_scene.h"

namespace {

using namespace Korvane::FighterGame;
using flighttest::FlightScene;

void expectNear(const eng::Vec3& a, const eng::Vec3& b, float eps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class HubTest : public FlightScene {
 protected:
  void SetUp() override { ControlsManager::instance->start(); }  // the on-screen buttons shown
};

TEST_F(HubTest, TwoPressesOfVGoToTheCockpitAndBackToTheChaseAnchor) {
  auto* hud = hudRoot->getComponent<FighterHUDSystem>();
  auto* follow = mainCamera()->getComponent<CameraFollow>();
  ASSERT_EQ(hub->m_FighterHUDSystem.get(), hud);
  key(eng::Key::V, true);
  frames(1);
  key(eng::Key::V, false);
  EXPECT_TRUE(hub->m_SwitchToCockpitPoint);
  EXPECT_TRUE(hud->isInCockpit);
  EXPECT_FALSE(follow->enabled());
  // The camera rides in the cockpit, also after the plane has flown on and turned.
  key(eng::Key::D, true);
  frames(30);
  const eng::Transform& cockpit = hub->cockpitPoint->transform();
  expectNear(mainCamera()->transform().position(), cockpit.position(), 1e-3f);
  EXPECT_NEAR(std::abs(glm::dot(mainCamera()->transform().rotation(), cockpit.rotation())), 1.0f, 1e-5f);
  key(eng::Key::V, true);
  frames(1);
  EXPECT_FALSE(hub->m_SwitchToCockpitPoint);
  EXPECT_FALSE(hud->isInCockpit);
  EXPECT_TRUE(follow->enabled());
}

TEST_F(HubTest, ViewSwitchCopiesTheAnchorPoseOnce) {
  hub->FighterChangeView_EventFunction();
  hub->FighterChangeView_EventFunction();
  const eng::Transform& chase = hub->cameraOrignalPoint->transform();
  expectNear(mainCamera()->transform().position(), chase.position(), 1e-4f);
  EXPECT_NEAR(std::abs(glm::dot(mainCamera()->transform().rotation(), chase.rotation())), 1.0f, 1e-6f);
}

TEST_F(HubTest, ViewSwitchWithoutAHudStillMovesTheCamera) {
  world().destroy(hudRoot);
  frames(1);
  hub->m_FighterHUDSystem = nullptr;
  hub->FighterChangeView_EventFunction();
  expectNear(mainCamera()->transform().position(), hub->cockpitPoint->transform().position(), 1e-4f);
}

TEST_F(HubTest, KeyboardAlwaysFliesAndTheChosenSchemeAddsToIt) {
  setScheme(ControlType::Touch);
  key(eng::Key::W, true);
  frames(30);
  EXPECT_EQ(flight->m_EngineInput, 1.0f);
  key(eng::Key::W, false);
  frames(30);
  // The touch scheme's accelerator...
  controls()->acceleratorDown();
  frames(30);
  EXPECT_EQ(flight->m_EngineInput, 1.0f);
  EXPECT_EQ(hub->engineInput(), 1.0f);
  // ... does nothing once the player has chosen tilt, which takes its throttle from the same
  // buttons: the value still arrives, through the tilt provider.
  setScheme(ControlType::Tilt);
  frames(1);
  EXPECT_EQ(flight->m_EngineInput, 1.0f);
  controls()->acceleratorUp();
  controls()->turnRightDown();
  frames(30);
  EXPECT_EQ(flight->m_EngineInput, 0.0f);
  EXPECT_EQ(flight->m_YawInput, 0.0f);  // the turn buttons belong to the touch scheme
  setScheme(ControlType::Touch);
  frames(30);
  EXPECT_EQ(flight->m_YawInput, 1.0f);
}

TEST_F(HubTest, CombinedInputsStayWithinTheirRange) {
  setScheme(ControlType::Touch);
  key(eng::Key::D, true);
  controls()->turnRightDown();
  world().input().setGamepadCount(1);
  world().input().postGamepadAxis(eng::GamepadAxis::RightX, 1.0f);
  frames(30);
  EXPECT_EQ(flight->m_YawInput, 1.0f);
  key(eng::Key::A, true);  // both yaw keys: the keyboard holds still, the others still turn
  frames(5);
  EXPECT_EQ(flight->m_YawInput, 1.0f);
}

TEST_F(HubTest, TouchTurnYawsAndBanksIntoTheTurnPitchUpRaisesTheNose) {
  setScheme(ControlType::Touch);
  auto* touch = plane->getComponent<FighterTouchInputSystem>();
  controls()->turnRightDown();
  frames(10);
  EXPECT_GT(touch->YawInput, 0.0f);
  EXPECT_LT(touch->RollInput, 0.0f);  // bank right: the right wing goes down
  frames(120);
  EXPECT_EQ(touch->YawInput, 1.0f);
  EXPECT_NEAR(Korvane::FighterGame::bankAngle(plane->transform()), -touch->turnBankAngle, 6.0f);
  controls()->turnRightUp();
  frames(120);
  EXPECT_EQ(touch->YawInput, 0.0f);
  EXPECT_NEAR(Korvane::FighterGame::bankAngle(plane->transform()), 0.0f, 6.0f);  // wings back level
  controls()->pitchUpDown();
  frames(20);
  EXPECT_EQ(touch->PitchInput, -1.0f);
}

TEST_F(HubTest, ViewButtonServesBothSchemes) {
  for (ControlType t : {ControlType::Touch, ControlType::Tilt}) {
    setScheme(t);
    const bool before = hub->m_SwitchToCockpitPoint;
    controls()->changeView();
    frames(1);
    EXPECT_NE(hub->m_SwitchToCockpitPoint, before);
  }
}

TEST_F(HubTest, UnsubscribesFromItsProvidersWhenDestroyed) {
  auto* keyboard = hub->m_FighterInputSystem.get();
  ASSERT_EQ(keyboard->ChangeCameraViewEvent.listenerCount(), 1);
  world().destroy(hub);
  frames(1);
  EXPECT_FALSE(keyboard->ChangeCameraViewEvent.hasListeners());
  key(eng::Key::V, true);
  frames(1);  // raising it now reaches nobody
}

class TiltTest : public FlightScene {
 protected:
  FighterTiltInputSystem* tilt() { return plane->getComponent<FighterTiltInputSystem>(); }
};

TEST_F(TiltTest, DeviceTiltSteersFromTheCalibratedNeutral) {
  // Held tipped back 40 degrees towards the player when the attempt starts.
  const float a = 40 * eng::math::kDeg2Rad;
  world().input().setTilt(true, {0, -std::cos(a), std::sin(a)});
  tilt()->calibrate();
  frames(1);
  EXPECT_EQ(tilt()->readSteering(), eng::Vec2(0, 0));
  // Top edge 10 degrees further away: nose down, part way; turned clockwise 40: full right.
  const float b = 30 * eng::math::kDeg2Rad, c = 40 * eng::math::kDeg2Rad;
  world().input().setTilt(true, {std::sin(c) * std::cos(b), -std::cos(c) * std::cos(b), std::sin(b)});
  const eng::Vec2 s = tilt()->readSteering();
  EXPECT_GT(s.x, 0.99f);
  EXPECT_GT(s.y, 0.2f);
  EXPECT_LT(s.y, 0.5f);
}

TEST_F(TiltTest, MouseStandsInWithoutAnAccelerometer) {
  world().input().postPointer({640, 360});
  frames(1);
  tilt()->calibrate();
  world().input().postPointer({640 + 300, 360 - 100});  // right and up
  frames(1);
  const eng::Vec2 s = tilt()->readSteering();
  EXPECT_EQ(s.x, 1.0f);
  EXPECT_GT(s.y, 0.5f);  // up lowers the nose, as pushing a stick would
  EXPECT_EQ(tilt()->YawInput, 1.0f);
  EXPECT_LT(tilt()->RollInput, 0.0f);
  // Pressing a button somewhere else does not steer: the last steering holds.
  world().input().postPointer({1200, 650}, true);
  frames(1);
  EXPECT_EQ(tilt()->YawInput, 1.0f);
  EXPECT_EQ(tilt()->PitchInput, s.y);
  world().input().postPointer({640, 360}, false);
  frames(1);
  EXPECT_EQ(tilt()->YawInput, 0.0f);
}

TEST_F(TiltTest, ControlsManagerStartCalibratesAndHidesTheTurnButtons) {
  setScheme(ControlType::Tilt);
  world().input().postPointer({100, 100});
  frames(1);
  ControlsManager::instance->start();
  EXPECT_EQ(tilt()->readSteering(), eng::Vec2(0, 0));
  EXPECT_FALSE(ControlsManager::instance->steeringButtons->activeSelf());
  setScheme(ControlType::Touch);
  ControlsManager::instance->start();
  EXPECT_TRUE(ControlsManager::instance->steeringButtons->activeSelf());
}

TEST_F(FlightScene, GamepadSticksTriggersAndViewButton) {
  auto* pad = plane->getComponent<FighterGamepadInputSystem>();
  eng::Input& in = world().input();
  in.setGamepadCount(1);
  in.postGamepadAxis(eng::GamepadAxis::LeftY, -1.0f);   // pushed forward
  in.postGamepadAxis(eng::GamepadAxis::LeftX, 1.0f);    // right
  in.postGamepadAxis(eng::GamepadAxis::RightX, -0.1f);  // inside the dead zone
  in.postGamepadAxis(eng::GamepadAxis::TriggerLeft, 1.0f);
  frames(1);
  EXPECT_EQ(pad->PitchInput, 1.0f);
  EXPECT_EQ(pad->RollInput, -1.0f);
  EXPECT_EQ(pad->YawInput, 0.0f);
  EXPECT_EQ(pad->SpeedControlInput, -1.0f);
  in.postGamepadButton(eng::GamepadButton::Y, true);
  frames(1);
  EXPECT_TRUE(hub->m_SwitchToCockpitPoint);
  in.setGamepadCount(0);
  frames(1);
  EXPECT_EQ(pad->PitchInput, 0.0f);
}

// MyControls -------------------------------------------------------------------------------

TEST_F(FlightScene, EitherTurnButtonsReleaseLeavesThePointerUp) {
  MyControls* c = controls();
  c->turnLeftDown();
  EXPECT_EQ(c->pointerState, PointerState::LEFT_DOWN);
  c->turnRightUp();
  EXPECT_EQ(c->pointerState, PointerState::UP);
  auto* second = world().createObject("second")->addComponent<MyControls>();
  EXPECT_EQ(MyControls::instance.get(), c);
  EXPECT_TRUE(second->gameObject().activeSelf());
}

TEST_F(FlightScene, HidingTheControlsLetsGoOfEveryButton) {
  ControlsManager::instance->start();
  controls()->acceleratorDown();
  controls()->turnLeftDown();
  ControlsManager::instance->stop();
  EXPECT_FALSE(controls()->acceleratorHeld);
  EXPECT_FALSE(controls()->turnLeftHeld);
}

// Controls manager --------------------------------------------------------------------------

class ControlsManagerTest : public FlightScene {
 protected:
  void SetUp() override {
    manager = ControlsManager::instance.get();
    ASSERT_NE(manager, nullptr);
    // Hold the plane still and move it by hand, at an exact speed.
    plane->getComponent<eng::Rigidbody>()->setKinematic(true);
    flight->setEnabled(false);
  }
  void flyAt(float kmh, int n = 5) {
    for (int i = 0; i < n; ++i) {
      plane->transform().setPosition(plane->transform().position() + eng::Vec3(0, 0, kmh / 3.6f * kFrame));
      frames(1);
    }
  }
  ControlsManager* manager = nullptr;
};

TEST_F(ControlsManagerTest, StartsStoppedThenShowsTheControlsAndWritesTheSpeed) {
  EXPECT_FALSE(manager->controlsCanvas->activeSelf());
  EXPECT_FALSE(manager->display->enabled());
  manager->start();
  EXPECT_TRUE(manager->controlsCanvas->activeSelf());
  flyAt(360);
  ASSERT_EQ(manager->display->label.get(), manager->fallbackSpeedLabel.get());  // no in-level screen here
  EXPECT_EQ(manager->fallbackSpeedLabel->text, "360 KMH");
  EXPECT_NEAR(manager->display->getSpeed(), 360.0f, 0.01f);
  manager->stop();
  EXPECT_FALSE(manager->controlsCanvas->activeSelf());
  EXPECT_FALSE(manager->display->enabled());
  EXPECT_EQ(manager->display->label.get(), nullptr);
}

struct Loudness {
  float kmh;
  float before;
  float volume;
};

class LoudnessTest : public ControlsManagerTest, public ::testing::WithParamInterface<Loudness> {};

TEST_P(LoudnessTest, LoopVolumeFollowsTheSpeed) {
  manager->start();
  flyAt(GetParam().kmh, 4);
  source->setVolume(GetParam().before);
  flyAt(GetParam().kmh, 1);
  EXPECT_NEAR(source->volume(), GetParam().volume, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, LoudnessTest,
                         ::testing::Values(Loudness{50.9f, 0.7f, 0.0f},  // integer part 50: muted
                                           Loudness{60.0f, 0.7f, 0.0f},  // above 50 but below a quarter of 250
                                           Loudness{100.0f, 0.0f, 0.15f}, Loudness{200.0f, 0.0f, 0.55f},
                                           Loudness{500.0f, 0.0f, 1.0f}));

TEST_F(ControlsManagerTest, LeavingTheLevelGivesTheSoundItsVolumeBack) {
  auto* second = content::makeControlsCanvas(world());  // a later copy: does not take over
  EXPECT_EQ(ControlsManager::instance.get(), manager);
  manager->start();
  flyAt(30);
  world().destroy(second);
  frames(1);
  EXPECT_EQ(source->volume(), 0.0f);  // the copy gave nothing back
  flyAt(30);                          // slow: the loop is muted during play
  EXPECT_EQ(source->volume(), 0.0f);
  world().destroy(controlsRoot);
  frames(1);
  EXPECT_EQ(source->volume(), 1.0f);  // as it was when the level's controls were made
}

}  // namespace

namespace {

// The keyboard's roll is not held back by the chosen scheme's provider at rest: holding L
// rolls on at the flight model's full rate, in either scheme.
class RollThroughTheScheme : public flighttest::FlightScene, public ::testing::WithParamInterface<ControlType> {};

TEST_P(RollThroughTheScheme, HoldingLFor4sRollsPast360Degrees) {
  ControlsManager::instance->start();
  setScheme(GetParam());
  key(eng::Key::L, true);
  float rolled = 0, last = Korvane::FighterGame::bankAngle(plane->transform());
  for (int i = 0; i < 200; ++i) {  // 4 s
    frames(1);
    const float now = Korvane::FighterGame::bankAngle(plane->transform());
    rolled += eng::math::deltaAngle(last, now);
    last = now;
  }
  EXPECT_LT(rolled, -360.0f);  // right wing down, all the way round and more
}

INSTANTIATE_TEST_SUITE_P(Schemes, RollThroughTheScheme, ::testing::Values(ControlType::Touch, ControlType::Tilt),
                         [](const auto& i) {
                           return i.param == ControlType::Touch ? std::string("Touch") : std::string("Tilt");
                         });

}  // namespace
