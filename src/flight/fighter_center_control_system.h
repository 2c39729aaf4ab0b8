// The control hub of one plane: every rendered frame it copies the pilot's four inputs into
// the flight model and the wing and flame animation, and it switches the main camera between
// the chase view and the cockpit view.
//
// Inputs: the keyboard provider always counts; on top of it the scheme the player chose in the
// settings (Data.controlType: the on-screen buttons or device tilt) and a connected gamepad.
// Their values are added and limited to -1..1, so whichever the player touches flies the plane
// and a provider at rest (0) changes nothing.
//
// Views: the chase view leaves the camera to its follow behaviour; the cockpit view sits the
// camera on the cockpit anchor, every frame after the physics, so it moves and rolls with the
// plane.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "src/data/enums.h"

class FighterHUDSystem;

namespace Korvane::FighterGame {

class FighterBaseInputSystem;
class FighterHardwareInputSystem;
class FighterTouchInputSystem;
class FighterTiltInputSystem;
class FighterGamepadInputSystem;
class FighterSimpleFlightSystem;
class FighterAnimationSystem;

class FighterCenterControlSystem : public eng::Component {
 public:
  eng::Ref<FighterHardwareInputSystem> m_FighterInputSystem;
  eng::Ref<FighterSimpleFlightSystem> m_FighterFlightSystem;
  eng::Ref<FighterAnimationSystem> m_FighterAnimationSystem;
  eng::Ref<FighterHUDSystem> m_FighterHUDSystem;  // anywhere in the scene; may be absent
  bool m_SwitchToCockpitPoint = false;            // false: chase view
  eng::Ref<eng::GameObject> mainCamera;           // unset: the camera tagged "MainCamera" at start
  eng::Ref<eng::GameObject> cameraOrignalPoint;   // chase anchor
  eng::Ref<eng::GameObject> cockpitPoint;         // cockpit anchor

  // The other providers on the same object (any may be missing).
  eng::Ref<FighterTouchInputSystem> m_TouchInputSystem;
  eng::Ref<FighterTiltInputSystem> m_TiltInputSystem;
  eng::Ref<FighterGamepadInputSystem> m_GamepadInputSystem;
  // A further provider set from outside the plane (developer tooling such as the autopilot);
  // added like the others.
  eng::Ref<FighterBaseInputSystem> m_AssistInputSystem;

  void awake() override;
  void onFirstFrame() override;
  void update() override;
  void lateUpdate() override;
  void onDestroy() override;

  void FighterChangeView_EventFunction();

  ControlType controlScheme() const;               // the player's choice; Touch without a record
  FighterBaseInputSystem* schemeProvider() const;  // the provider that scheme names, if present

  // The combined inputs of this frame (what the flight model and the animation were given).
  float engineInput() const { return m_Engine; }
  float yawInput() const { return m_Yaw; }
  float pitchInput() const { return m_Pitch; }
  float rollInput() const { return m_Roll; }

 private:
  void findHud();
  void subscribe(FighterBaseInputSystem* provider);

  struct Subscription {
    eng::Ref<FighterBaseInputSystem> provider;
    int token;
  };
  Subscription m_Subscriptions[3];
  int m_SubscriptionCount = 0;
  float m_Engine = 0, m_Yaw = 0, m_Pitch = 0, m_Roll = 0;
};

}  // namespace Korvane::FighterGame
