/*
 * Merges up to four input providers into one set of flight inputs each frame, while view requests
 * come in separately as events. awake() resolves the components on the plane, onFirstFrame() fills
 * in references still unset and registers the listeners, and onDestroy() removes them. update()
 * hands the same limited values to the flight model and the animation. The view toggle and
 * lateUpdate() share m_SwitchToCockpitPoint, which decides whether this class keeps placing the
 * camera.
 */
#include "src/flight/fighter_center_control_system.h"

#include <algorithm>

#include "engine/core/world.h"
#include "src/data/data_manager.h"
#include "src/flight/fighter_animation_system.h"
#include "src/flight/fighter_gamepad_input_system.h"
#include "src/flight/fighter_hardware_input_system.h"
#include "src/flight/fighter_simple_flight_system.h"
#include "src/flight/fighter_tilt_input_system.h"
#include "src/flight/fighter_touch_input_system.h"
#include "src/hud/fighter_hud_system.h"
#include "src/level/cameras/camera_follow.h"

namespace Korvane::FighterGame {

void FighterCenterControlSystem::awake() {
  m_FighterFlightSystem = getComponent<FighterSimpleFlightSystem>();
  m_FighterAnimationSystem = getComponent<FighterAnimationSystem>();
  m_FighterInputSystem = getComponent<FighterHardwareInputSystem>();
  m_TouchInputSystem = getComponent<FighterTouchInputSystem>();
  m_TiltInputSystem = getComponent<FighterTiltInputSystem>();
  m_GamepadInputSystem = getComponent<FighterGamepadInputSystem>();
  findHud();
}

void FighterCenterControlSystem::findHud() { m_FighterHUDSystem = world().findObjectOfType<FighterHUDSystem>(true); }

void FighterCenterControlSystem::onFirstFrame() {
  // The scene may build the HUD and the camera rig after the planes: look once more now.
  if (!m_FighterHUDSystem) findHud();
  if (!mainCamera) mainCamera = world().findWithTag("MainCamera");
  subscribe(m_FighterInputSystem.get());
  subscribe(m_GamepadInputSystem.get());
  // The on-screen view button, in either scheme, arrives through the touch provider.
  subscribe(m_TouchInputSystem.get());
}

void FighterCenterControlSystem::subscribe(FighterBaseInputSystem* p) {
  // The limit is the size of m_Subscriptions, one slot for each call in onFirstFrame(). A missing
  // provider takes no slot, so the used entries stay contiguous from 0.
  if (!p || m_SubscriptionCount == 3) return;
  // The listener captures this, so it must not outlive the hub; the stored token is what
  // onDestroy() needs to remove it.
  m_Subscriptions[m_SubscriptionCount++] = {
      p, p->ChangeCameraViewEvent.addListener([this] { FighterChangeView_EventFunction(); })};
}

void FighterCenterControlSystem::onDestroy() {
  for (int i = 0; i < m_SubscriptionCount; ++i)
    if (auto* p = m_Subscriptions[i].provider.get()) p->ChangeCameraViewEvent.removeListener(m_Subscriptions[i].token);
  m_SubscriptionCount = 0;
}

ControlType FighterCenterControlSystem::controlScheme() const {
  if (const DataManager* dm = DataManager::instance.get()) return dm->data.controlType;
  return ControlType::Touch;
}

FighterBaseInputSystem* FighterCenterControlSystem::schemeProvider() const {
  switch (controlScheme()) {
    case ControlType::Touch:
      return m_TouchInputSystem.get();
    case ControlType::Tilt:
      return m_TiltInputSystem.get();
  }
  return nullptr;  // a value from an edited save that names no scheme: keyboard and gamepad only
}

void FighterCenterControlSystem::update() {
  float e = 0, y = 0, p = 0, r = 0;
  auto add = [&](const FighterBaseInputSystem* s) {
    // A disabled provider still holds the values it last published; without this test they would
    // go on steering the plane.
    if (!s || !s->isActiveAndEnabled()) return;
    e += s->SpeedControlInput;
    y += s->YawInput;
    p += s->PitchInput;
    r += s->RollInput;
  };
  add(m_FighterInputSystem.get());
  add(schemeProvider());
  add(m_GamepadInputSystem.get());
  add(m_AssistInputSystem.get());
  // Limits only the finished sum, so opposing inputs cancel in full: 1 + 1 - 0.5 is 1.5 and gives
  // 1, whereas limiting after each addition would give 0.5.
  m_Engine = std::clamp(e, -1.0f, 1.0f);
  m_Yaw = std::clamp(y, -1.0f, 1.0f);
  m_Pitch = std::clamp(p, -1.0f, 1.0f);
  m_Roll = std::clamp(r, -1.0f, 1.0f);
  if (auto* f = m_FighterFlightSystem.get()) {
    f->m_EngineInput = m_Engine;
    f->m_YawInput = m_Yaw;
    f->m_PitchInput = m_Pitch;
    f->m_RollInput = m_Roll;
  }
  if (auto* a = m_FighterAnimationSystem.get()) a->AnimationSystemInterface(m_Engine, m_Yaw, m_Pitch, m_Roll);
}

void FighterCenterControlSystem::lateUpdate() {
  if (!m_SwitchToCockpitPoint) return;
  eng::GameObject* cam = mainCamera.get();
  eng::GameObject* anchor = cockpitPoint.get();
  if (cam && anchor)
    cam->transform().setPositionAndRotation(anchor->transform().position(), anchor->transform().rotation());
}

void FighterCenterControlSystem::FighterChangeView_EventFunction() {
  // Flipped before the anchor is chosen, so the anchor belongs to the view being entered. The flag
  // and the HUD change even when the camera or that anchor is missing.
  m_SwitchToCockpitPoint = !m_SwitchToCockpitPoint;
  eng::GameObject* anchor = m_SwitchToCockpitPoint ? cockpitPoint.get() : cameraOrignalPoint.get();
  if (eng::GameObject* cam = mainCamera.get()) {
    if (anchor) {
      // For the chase view this placement happens once and the follow behaviour carries on from
      // there; for the cockpit view lateUpdate() repeats it every frame.
      cam->transform().setPosition(anchor->transform().position());
      cam->transform().setRotation(anchor->transform().rotation());
    }
    // The follow behaviour would pull the camera out of the cockpit at the next step.
    if (auto* follow = cam->getComponent<CameraFollow>()) follow->setEnabled(!m_SwitchToCockpitPoint);
  }
  if (auto* hud = m_FighterHUDSystem.get()) hud->isInCockpit = m_SwitchToCockpitPoint;
}

}  // namespace Korvane::FighterGame
