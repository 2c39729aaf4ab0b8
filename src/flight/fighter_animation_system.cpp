#include "src/flight/fighter_animation_system.h"

#include <algorithm>
#include <cstring>

#include "engine/core/math.h"
#include "engine/core/math_quat.h"
#include "engine/core/world.h"

namespace Korvane::FighterGame {
namespace {
using eng::math::lerp;

template <typename T>
bool sameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

void FighterAnimationSystem::turnPart(int k, eng::Transform* t, int axis, float angle) {
  if (!t) return;
  PartPose& part = m_parts[static_cast<size_t>(k)];
  using eng::math::axisTurn;
  // The part's other two angles are its authored ones, read the first time it turns (reading
  // them back every frame costs more than the turn and lets them creep).
  if (part.transform != t || part.axis != axis) {
    part.transform = t;
    part.axis = axis;
    const eng::Vec3 a = part.authored = t->localEulerAngles();
    // euler(x, y, z) multiplies turns about y, x and z in that order, left to right.
    part.before = axis == 0   ? axisTurn(1, a.y)
                  : axis == 2 ? axisTurn(1, a.y) * axisTurn(0, a.x)
                              : eng::Quat(1, 0, 0, 0);
    part.after = axis == 0 ? axisTurn(2, a.z) : eng::Quat(1, 0, 0, 0);
  } else if (angle == part.angle && t->localRotation() == part.set) {
    return;  // settled: the same angle gives the same rotation, and nothing else turned the part
  }
  const PartPose* prev = k > 0 ? &m_parts[static_cast<size_t>(k - 1)] : nullptr;
  eng::Quat q;
  if (prev && prev->transform && prev->axis == axis && sameBits(prev->angle, angle) &&
      sameBits(prev->authored, part.authored)) {
    q = prev->set;
  } else if (axis == 0) {
    q = eng::math::product(eng::math::product(part.before, axisTurn(0, angle)), part.after);
  } else if (axis == 2) {
    q = eng::math::product(part.before, axisTurn(2, angle));
  } else {
    eng::Vec3 e = part.authored;
    e[axis] = angle;
    q = eng::math::euler(e);
  }
  t->setLocalRotation(q);
  part.angle = angle;
  part.set = q;
}

void FighterAnimationSystem::awake() {
  m_TailFlameCurrentSpeed = 0;
  for (TailFlame& f : tailFlames) {
    eng::ParticleSystem* ps = f.tailFlameParticleSystem.get();
    if (!ps) continue;
    f.tailFlame_PS_MainModle = &ps->main();
    f.TailFlameStartColor = ps->main().startColor;
    ps->material();  // the renderer's own instance, so tinting one plane's flame leaves the rest
    f.TailFlameRenderMaterial = ps->activeMaterialPtr();
    f.TailFlameMaterialColor = f.TailFlameRenderMaterial->getColor("_TintColor");
  }
}

void FighterAnimationSystem::update() {
  WingAnimationControl(m_EngineInput, m_YawInput, m_PitchInput, m_RollInput);
  TailFlamesUpdateEffect(m_EngineInput);
}

void FighterAnimationSystem::AnimationSystemInterface(float engineInput, float yawInput, float pitchInput,
                                                      float rollInput) {
  m_EngineInput = engineInput;
  m_YawInput = yawInput;
  m_PitchInput = pitchInput;
  m_RollInput = rollInput;
}

void FighterAnimationSystem::WingAnimationControl(float e, float y, float p, float r) {
  // approach(a, b, t) is a + (b - a) * clamp01(t): the factor is clamped once for every part.
  const float k = eng::math::clamp01(world().time().deltaTime * wingAnimationDamping);
  auto approach = [k](float a, float b) { return a + (b - a) * k; };
  // Braking (e < 0) splays the rudders and drops the flaps; e == 0 counts as not braking.
  const bool braking = e < 0;
  m_LeftRudderCurrentAngle =
      approach(m_LeftRudderCurrentAngle, braking ? rudderMaxAngle * (-y - e) : -rudderMaxAngle * y);
  m_RightRudderCurrentAngle =
      approach(m_RightRudderCurrentAngle, braking ? rudderMaxAngle * (e - y) : -rudderMaxAngle * y);
  const float flapTarget = braking ? -flapMaxAngle * e : 0.0f;
  m_LeftFlapCurrentAngle = approach(m_LeftFlapCurrentAngle, flapTarget);
  m_RightFlapCurrentAngle = approach(m_RightFlapCurrentAngle, flapTarget);
  // With positive throttle the petals open apart by half the throttle on top of the pitch.
  m_EngineUpExhaustCurrentAngle = approach(
      m_EngineUpExhaustCurrentAngle, braking ? -engineExhaustMaxAngle * p : -engineExhaustMaxAngle * (p - 0.5f * e));
  m_EngineDownExhaustCurrentAngle = approach(
      m_EngineDownExhaustCurrentAngle, braking ? -engineExhaustMaxAngle * p : -engineExhaustMaxAngle * (p + 0.5f * e));
  m_TailFlameCurrentAngle = approach(m_TailFlameCurrentAngle, tailFlameMaxAngle * p);
  // Slats only droop: for nose-up commands and for braking, never above 0.
  const float slatTarget =
      slatMaxAngle * std::clamp(std::clamp(p, -1.0f, 0.0f) + std::clamp(e, -1.0f, 0.0f), -1.0f, 0.0f);
  m_FrontSlatCurrentAngle = approach(m_FrontSlatCurrentAngle, slatTarget);
  m_RightSlatCurrentAngle = approach(m_RightSlatCurrentAngle, slatTarget);
  m_LeftAileronCurrentAngle = approach(m_LeftAileronCurrentAngle, -aileronMaxAngle * r);
  m_RightAileronCurrentAngle = approach(m_RightAileronCurrentAngle, aileronMaxAngle * r);
  // Elevators mix pitch and roll without a clamp: full pitch and roll reach twice the maximum.
  m_LeftElevatorCurrentAngle = approach(m_LeftElevatorCurrentAngle, elevatorMaxAngle * (p - r));
  m_RightElevatorCurrentAngle = approach(m_RightElevatorCurrentAngle, elevatorMaxAngle * (p + r));

  turnPart(0, leftSlat, 0, m_FrontSlatCurrentAngle);
  turnPart(1, rightSlat, 0, m_RightSlatCurrentAngle);
  turnPart(2, leftAileron, 0, m_LeftAileronCurrentAngle);
  turnPart(3, rightAileron, 0, m_RightAileronCurrentAngle);
  turnPart(4, leftFlap, 0, m_LeftFlapCurrentAngle);
  turnPart(5, rightFlap, 0, m_RightFlapCurrentAngle);
  turnPart(6, leftElevator, 0, m_LeftElevatorCurrentAngle);
  turnPart(7, rightElevator, 0, m_RightElevatorCurrentAngle);
  turnPart(8, leftRudder, 2, m_LeftRudderCurrentAngle);
  turnPart(9, rightRudder, 2, m_RightRudderCurrentAngle);
  turnPart(10, leftEngineUpExhaust, 0, m_EngineUpExhaustCurrentAngle);
  turnPart(11, rightEngineUpExhaust, 0, m_EngineUpExhaustCurrentAngle);
  turnPart(12, leftEngineDownExhaust, 0, m_EngineDownExhaustCurrentAngle);
  turnPart(13, rightEngineDownExhaust, 0, m_EngineDownExhaustCurrentAngle);
  turnPart(14, leftTailFlameRoot, 0, m_TailFlameCurrentAngle);
  turnPart(15, rightTailFlameRoot, 0, m_TailFlameCurrentAngle);
}

void FighterAnimationSystem::TailFlamesUpdateEffect(float e) {
  const float dt = world().time().deltaTime;
  // The flame lengthens ten times faster than it shrinks; its tint fades out five times faster
  // than it fades in. e == 0 counts as off here.
  if (e > 0) {
    m_TailFlameCurrentSpeed = lerp(m_TailFlameCurrentSpeed, tailFlamesMaxSpeed, dt * tailFlamesSpeedDamping * 10);
    m_TailMaterialCurrentAlphaValue = lerp(m_TailMaterialCurrentAlphaValue, 1.0f, dt * tailFlamesSpeedDamping);
  } else {
    m_TailFlameCurrentSpeed = lerp(m_TailFlameCurrentSpeed, 0.0f, dt * tailFlamesSpeedDamping);
    m_TailMaterialCurrentAlphaValue = lerp(m_TailMaterialCurrentAlphaValue, 0.0f, dt * tailFlamesSpeedDamping * 5);
  }
  for (TailFlame& f : tailFlames) {
    if (!f.tailFlame_PS_MainModle || !f.tailFlameParticleSystem) continue;
    f.tailFlame_PS_MainModle->startSpeed = m_TailFlameCurrentSpeed;
    f.tailFlame_PS_MainModle->startColor = f.TailFlameStartColor;
    const eng::Color c = f.TailFlameMaterialColor;
    f.TailFlameRenderMaterial->setColor("_TintColor", {c.r, c.g, c.b, m_TailMaterialCurrentAlphaValue});
  }
}

}  // namespace Korvane::FighterGame
