#include "src/flight/fighter_tilt_input_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "src/flight/bank_assist.h"
#include "src/flight/input_tuning.h"
#include "src/flight/my_controls.h"
#include "src/flight/tilt_response.h"

namespace Korvane::FighterGame {
void FighterTiltInputSystem::onFirstFrame() { calibrate(); }

eng::Vec2 FighterTiltInputSystem::deviceAngles() const { return tiltAngles(world().input().tilt()); }

void FighterTiltInputSystem::calibrate() {
  const eng::Input& in = world().input();
  m_CalibratedWithTilt = in.hasTilt();
  if (m_CalibratedWithTilt) m_NeutralAngles = deviceAngles();
  m_NeutralPointer = in.pointerPosition();
}

// The player's calibration (controls page), when taken, replaces the neutral captured at the
// start of the attempt and sets the dead zone and curve; the mouse stand-in takes the same dead
// zone, as the same share of full deflection, and the same curve.
eng::Vec2 FighterTiltInputSystem::readSteering() const {
  const eng::Input& in = world().input();
  const TiltCalibration& cal = Preferences::of(world()).values().tilt;
  const float dead = cal.deadZone;
  if (in.hasTilt()) {
    const eng::Vec2 a = deviceAngles();
    const eng::Vec2 n = cal.captured ? cal.neutral : m_CalibratedWithTilt ? m_NeutralAngles : eng::Vec2(0, 0);
    return {tiltResponse(eng::math::deltaAngle(n.x, a.x), dead, fullTiltAngle, cal.curve),
            tiltResponse(eng::math::deltaAngle(n.y, a.y), dead, fullTiltAngle, cal.curve)};
  }
  const float half = std::max(1.0f, in.screenSize().y * 0.5f);
  const eng::Vec2 neutral = cal.captured ? cal.neutralPointer * in.screenSize() : m_NeutralPointer;
  const eng::Vec2 d = (in.pointerPosition() - neutral) / half;
  const float mouseDead = mouseFullOffset * dead / fullTiltAngle;
  // Pointer up (smaller y) lowers the nose, as pushing a stick forward would.
  return {tiltResponse(d.x, mouseDead, mouseFullOffset, cal.curve),
          tiltResponse(-d.y, mouseDead, mouseFullOffset, cal.curve)};
}

void FighterTiltInputSystem::update() {
  const MyControls* c = MyControls::instance.get();
  const bool live = c && c->isActiveAndEnabled();
  const float throttle = live ? (c->acceleratorHeld ? 1.0f : 0.0f) - (c->brakesHeld ? 1.0f : 0.0f) : 0.0f;
  m_Engine = eng::math::moveTowards(m_Engine, throttle, sensitive * world().time().deltaTime);
  // On a desktop the same pointer also presses the on-screen buttons: while it is held down the
  // steering stays where it was, so reaching for the throttle does not throw the plane around.
  const eng::Input& in = world().input();
  if (in.hasTilt() || !in.pointerHeld()) m_Steering = readSteering();
  const eng::Vec2 raw = m_Steering;
  const Steering s = tuned({raw.x, raw.y, 0}, Preferences::of(world()).tuning(InputScheme::Tilt));
  publish(m_Engine, s.yaw, s.pitch, assistRoll(transform(), s.yaw, turnBankAngle, m_Levelling));
}

}  // namespace Korvane::FighterGame
