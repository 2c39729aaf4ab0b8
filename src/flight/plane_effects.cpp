/*
 * Drives a plane's particle, trail and gear effects from its health, motion and height. The glow
 * and the smoke record their authored values on the first frame, then rescale from those at each
 * physics step, so repeated updates do not compound. Trails compares the plane's height and speed
 * every frame, while the landing gear uses its own object's height and needs no controller.
 */
#include "src/flight/plane_effects.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/animator.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "src/level/vehicle_controller.h"
#include "src/level/vehicle_health.h"

namespace Korvane::FighterGame {
namespace {

using eng::math::lerp;

// The plane's health for the effects, or nothing when the plane has no controller or health.
bool health(const eng::Ref<VehicleController>& c, int& h) {
  // On failure h is left untouched, so callers must check the result before using it.
  const VehicleController* vc = c.get();
  const VehicleHealth* vh = vc ? vc->vehicleHealth.get() : nullptr;
  if (!vh) return false;
  h = vh->health;
  return true;
}

}  // namespace

void Afterburner::onFirstFrame() {
  _planeController = getComponentInParent<VehicleController>(true);
  m_System = getComponent<eng::ParticleSystem>();
  if (const eng::ParticleSystem* ps = m_System.get()) {
    m_OriginalLifetime = ps->main().startLifetime;
    m_OriginalStartSize = ps->main().startSize;
    m_OriginalStartColor = ps->main().startColor;
  }
}

void Afterburner::fixedUpdate() {
  int h = 0;
  eng::ParticleSystem* ps = m_System.get();
  if (!ps || !health(_planeController, h)) return;
  if (h < 50) {
    // Below half health the glow goes out, and nothing lights it again.
    if (gameObject().activeSelf()) gameObject().setActive(false);
    return;
  }
  const float a = std::abs(static_cast<float>(h) / 100.0f);  // lerp clamps: above 100 counts as 100
  // Health is at least 50 here, so the factor starts at 0.5. Health 75 gives 0.75 of the authored
  // lifetime and 0.3 + 0.7 x 0.75 = 0.825 of the size.
  ps->main().startLifetime = lerp(0.0f, m_OriginalLifetime, a);
  ps->main().startSize = lerp(0.3f * m_OriginalStartSize, m_OriginalStartSize, a);
  ps->main().startColor = lerp(minColour, m_OriginalStartColor, a);
}

void PlaneSmoke::onFirstFrame() {
  _planeController = getComponentInParent<VehicleController>(true);
  m_System = getComponent<eng::ParticleSystem>();
  if (const eng::ParticleSystem* ps = m_System.get()) {
    m_OriginalLifetime = ps->main().startLifetime;
    m_OriginalStartSize = ps->main().startSize;
  }
}

void PlaneSmoke::fixedUpdate() {
  int h = 0;
  eng::ParticleSystem* ps = m_System.get();
  if (!ps || !health(_planeController, h)) return;
  // Negative health (a large hit) gives a factor above 1, which the clamped lerp treats as 1.
  const float t = std::abs(100.0f - static_cast<float>(h)) / 100.0f;
  // Health 40 gives t = 0.6: 0.6 of the authored lifetime and 0.5 + 0.6 = 1.1 times the authored
  // size.
  ps->main().startLifetime = lerp(0.0f, m_OriginalLifetime, t);
  ps->main().startSize = lerp(0.5f * m_OriginalStartSize, 1.5f * m_OriginalStartSize, t);
}

void Trails::onFirstFrame() {
  _planeController = getComponentInParent<VehicleController>(true);
  trail = getComponent<eng::TrailRenderer>();
}

// Both thresholds must be met to lay the trail. A plane without a body counts as speed 0, which
// falls short of the default 75.
void Trails::update() {
  eng::TrailRenderer* t = trail.get();
  const VehicleController* vc = _planeController.get();
  if (!t || !vc) return;
  const eng::Rigidbody* body = vc->rigidbody.get();
  const float height = vc->transform().position().y;
  const float speed = body ? glm::length(body->linearVelocity()) : 0.0f;
  if (height >= static_cast<float>(altitude) && speed >= static_cast<float>(velocity))
    t->emitting = true;
  else if (t->emitting)
    t->emitting = false;  // what is drawn stays and fades by itself
}

// At exactly kGearHeight the object already counts as in the air. Both flags come from one test,
// so they stay opposite.
void FLandingGear::fixedUpdate() {
  eng::Animator* a = animator.get();
  if (!a) return;
  const bool inAir = transform().position().y >= kGearHeight;
  a->setBool("InAir", inAir);
  a->setBool("GearOut", !inAir);
}

}  // namespace Korvane::FighterGame
