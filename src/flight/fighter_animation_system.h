// Wing and tail-flame animation: turns the jet's movable parts towards targets computed from
// the pilot's four inputs and drives the engine flames from the throttle. Purely visual.
//
// Parts turn about their local x axis, the rudders about their local z axis; the other two
// local angles stay as authored, so a model gives each part a hinge frame (a mount object) in
// which the part's own rotation is that single angle.
#pragma once

#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"

namespace Korvane::FighterGame {

class FighterAnimationSystem : public eng::Component {
 public:
  struct TailFlame {
    eng::Ref<eng::ParticleSystem> tailFlameParticleSystem;              // from the template
    eng::ParticleSystem::MainModule* tailFlame_PS_MainModle = nullptr;  // taken when created
    eng::Color TailFlameStartColor;                                     // authored start colour
    eng::Color TailFlameMaterialColor;                                  // authored "_TintColor"
    eng::MaterialPtr TailFlameRenderMaterial;                           // the renderer's own instance
  };

  eng::Transform* leftSlat = nullptr;
  eng::Transform* rightSlat = nullptr;
  float slatMaxAngle = 30;
  eng::Transform* leftAileron = nullptr;
  eng::Transform* rightAileron = nullptr;
  float aileronMaxAngle = 15;
  eng::Transform* leftFlap = nullptr;
  eng::Transform* rightFlap = nullptr;
  float flapMaxAngle = 20;
  eng::Transform* leftElevator = nullptr;
  eng::Transform* rightElevator = nullptr;
  float elevatorMaxAngle = 15;
  eng::Transform* leftRudder = nullptr;
  eng::Transform* rightRudder = nullptr;
  float rudderMaxAngle = 15;
  eng::Transform* leftEngineUpExhaust = nullptr;
  eng::Transform* rightEngineUpExhaust = nullptr;
  eng::Transform* leftEngineDownExhaust = nullptr;
  eng::Transform* rightEngineDownExhaust = nullptr;
  float engineExhaustMaxAngle = 15;
  eng::Transform* leftTailFlameRoot = nullptr;
  eng::Transform* rightTailFlameRoot = nullptr;
  float tailFlameMaxAngle = 15;
  float wingAnimationDamping = 10;  // approach rate per second

  float m_FrontSlatCurrentAngle = 0;  // the left slat
  float m_RightSlatCurrentAngle = 0;
  float m_LeftAileronCurrentAngle = 0, m_RightAileronCurrentAngle = 0;
  float m_LeftFlapCurrentAngle = 0, m_RightFlapCurrentAngle = 0;
  float m_LeftElevatorCurrentAngle = 0, m_RightElevatorCurrentAngle = 0;
  float m_EngineUpExhaustCurrentAngle = 0;
  float m_EngineDownExhaustCurrentAngle = 0;
  float m_LeftRudderCurrentAngle = 0, m_RightRudderCurrentAngle = 0;
  float m_TailFlameCurrentAngle = 0;

  std::vector<TailFlame> tailFlames;
  float tailFlamesMaxSpeed = 17;
  float tailFlamesSpeedDamping = 1;
  float m_TailFlameCurrentSpeed = 0;
  float m_TailMaterialCurrentAlphaValue = 0;

  float m_EngineInput = 0, m_PitchInput = 0, m_YawInput = 0, m_RollInput = 0;

  void awake() override;  // takes the flames' authored settings
  void update() override;

  void AnimationSystemInterface(float engineInput, float yawInput, float pitchInput, float rollInput);
  void WingAnimationControl(float engineInput, float yawInput, float pitchInput, float rollInput);
  void TailFlamesUpdateEffect(float engineInput);

 private:
  struct PartPose {
    eng::Transform* transform = nullptr;  // the part these angles were read from
    eng::Vec3 authored{0.0f};             // its local Euler angles as built
    int axis = 0;
    // euler(authored with the turned angle) is before * axisTurn(axis, angle) * after: the
    // factors that never change are worked out once.
    eng::Quat before{1, 0, 0, 0}, after{1, 0, 0, 0};
    float angle = 0;            // the angle last set
    eng::Quat set{1, 0, 0, 0};  // the local rotation that angle gave
  };
  std::array<PartPose, 16> m_parts;  // one per moving part, in the order they are turned
  // Turns part k; a part turned like the one before it (a left and right pair) takes its
  // rotation without working it out again.
  void turnPart(int k, eng::Transform* t, int axis, float angle);
};

}  // namespace Korvane::FighterGame
