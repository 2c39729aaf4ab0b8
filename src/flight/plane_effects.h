// The plane's engine and flight effects, each on a child object of the plane:
//
//   Afterburner   the nozzle glow (a particle effect on its object): shorter, smaller and
//                 nearer `minColour` as health drops; switched off for good below half health.
//   PlaneSmoke    damage smoke (a particle effect): none at full health, the authored
//                 lifetime and 1.5 times the authored size at zero health.
//   Trails        a wingtip vapour trail (a trail renderer): laid only at or above `altitude`
//                 world metres and at or above `velocity` metres per second.
//   FLandingGear  tells the gear's animator whether its object is 30 world metres up or more.
//
// The first three read the plane's VehicleController (health and body), found among their
// parents when they start; a plane without one (the menu's display planes) shows its effects
// as authored and they do nothing. Heights are world heights (y), not heights over the ground.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class Animator;
class ParticleSystem;
class TrailRenderer;
}  // namespace eng
class VehicleController;

namespace Korvane::FighterGame {

class Afterburner : public eng::Component {
 public:
  eng::Color minColour{1.0f, 0.25f, 0.05f, 0.35f};  // the glow at zero health
  eng::Ref<eng::ParticleSystem> m_System;
  float m_OriginalStartSize = 0;    // S0
  float m_OriginalLifetime = 0;     // L0
  eng::Color m_OriginalStartColor;  // C0
  eng::Ref<VehicleController> _planeController;

  void onFirstFrame() override;
  void fixedUpdate() override;
};

class PlaneSmoke : public eng::Component {
 public:
  eng::Ref<eng::ParticleSystem> m_System;
  float m_OriginalStartSize = 0;  // S0
  float m_OriginalLifetime = 0;   // L0
  eng::Ref<VehicleController> _planeController;

  void onFirstFrame() override;
  void fixedUpdate() override;
};

class Trails : public eng::Component {
 public:
  std::int32_t altitude = 20;  // world metres
  std::int32_t velocity = 75;  // metres per second (270 km/h)
  eng::Ref<eng::TrailRenderer> trail;
  eng::Ref<VehicleController> _planeController;

  void onFirstFrame() override;
  void update() override;
};

class FLandingGear : public eng::Component {
 public:
  static constexpr float kGearHeight = 30.0f;  // world metres: at or above it the gear is up
  eng::Ref<eng::Animator> animator;            // content

  void fixedUpdate() override;
};

}  // namespace Korvane::FighterGame
