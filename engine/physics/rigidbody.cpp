// Rigidbody: settings and the calls game code makes on a body. Building the Bullet body and
// stepping it is PhysicsWorld's work.
#include "engine/physics/rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/json_util.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_util.h"
#include "engine/physics/physics_world.h"

namespace eng {
namespace {
int g_nextBodySerial = 1;  // main thread only
}

Rigidbody::Rigidbody() : m_serial(g_nextBodySerial++) {
  // A car, a crate, a plane: a handful of colliders each; enough room that homing them when
  // the body is enabled in play allocates nothing.
  m_colliders.reserve(4);
  m_compoundChildren.reserve(4);
}

void Rigidbody::prepare() {
  if (!m_physics) m_physics = &world().subsystem<PhysicsWorld>();
  m_physics->prepareBody(*this);
}

Rigidbody::~Rigidbody() {
  if (m_physics) m_physics->bodyDestroyed(*this);
}

void Rigidbody::onEnable() {
  if (!m_physics) m_physics = &world().subsystem<PhysicsWorld>();
  m_physics->bodyEnabled(*this);
}

void Rigidbody::onDisable() {
  if (m_physics) m_physics->bodyDisabled(*this);
}

void Rigidbody::setMass(float kg) {
  kg = std::max(kg, 1e-4f);
  if (m_mass == kg) return;
  m_mass = kg;
  if (m_physics && isActiveAndEnabled()) m_physics->bodyChanged(*this);
}

void Rigidbody::setKinematic(bool on) {
  if (m_kinematic == on) return;
  if (m_body && !on) {
    // Bullet derived a velocity from the kinematic moves; a body let go starts from rest
    // unless game code says otherwise.
    m_pendingVelocity = Vec3(0.0f);
    m_pendingAngular = Vec3(0.0f);
  }
  m_kinematic = on;
  if (m_physics && isActiveAndEnabled()) m_physics->bodyChanged(*this);
}

void Rigidbody::setUseGravity(bool on) {
  if (m_useGravity == on) return;
  m_useGravity = on;
  applySettings();
}

Vec3 Rigidbody::linearVelocity() const {
  return simulated() ? phys::toGlm(m_body->getLinearVelocity()) : m_pendingVelocity;
}

void Rigidbody::setLinearVelocity(const Vec3& v) {
  m_pendingVelocity = v;
  if (simulated() && !m_kinematic) {
    m_body->setLinearVelocity(phys::toBt(v));
    if (v != Vec3(0.0f)) m_body->activate();
  }
}

Vec3 Rigidbody::angularVelocity() const {
  return simulated() ? phys::toGlm(m_body->getAngularVelocity()) : m_pendingAngular;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
  m_pendingAngular = w;
  if (simulated() && !m_kinematic) {
    m_body->setAngularVelocity(phys::toBt(w));
    if (w != Vec3(0.0f)) m_body->activate();
  }
}

void Rigidbody::setDrag(float d) {
  m_drag = std::max(0.0f, d);
  refreshDamping();
}

void Rigidbody::setAngularDrag(float d) {
  m_angularDrag = std::max(0.0f, d);
  refreshDamping();
}

void Rigidbody::refreshDamping() {
  if (!m_body) return;
  // Drag takes drag × dt of the speed away per step (v' = v / (1 + drag·dt)); Bullet's damping
  // d scales by (1 − d)^dt instead, so convert for the fixed step.
  const float dt = Time::kFixedDeltaTime;
  auto toBullet = [dt](float drag) { return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f); };
  m_body->setDamping(toBullet(m_drag), toBullet(m_angularDrag));
}

Vec3 Rigidbody::position() const { return transform().position(); }
Quat Rigidbody::rotation() const { return transform().rotation(); }

void Rigidbody::setPosition(const Vec3& p) {
  transform().setPosition(p);
  if (m_physics && simulated() && !m_kinematic) m_physics->teleported(*this);
}

void Rigidbody::setRotation(const Quat& q) {
  transform().setRotation(q);
  if (m_physics && simulated() && !m_kinematic) m_physics->teleported(*this, true);
}

void Rigidbody::teleport(const Vec3& p, const Quat& q) {
  transform().setPosition(p);
  transform().setRotation(q);
  if (m_physics && simulated()) m_physics->teleported(*this);
}

void Rigidbody::setInterpolate(bool on) { m_interpolate = on; }

Pose Rigidbody::interpolatedPose(float alpha) const {
  if (!m_interpolate) return m_currPose;
  alpha = std::clamp(alpha, 0.0f, 1.0f);
  return {glm::mix(m_prevPose.position, m_currPose.position, alpha),
          glm::slerp(m_prevPose.rotation, m_currPose.rotation, alpha)};
}

void Rigidbody::setCollisionDetection(CollisionDetection mode) {
  if (m_ccd == mode) return;
  m_ccd = mode;
  if (m_physics && isActiveAndEnabled()) m_physics->bodyChanged(*this);
}

void Rigidbody::setSleepingAllowed(bool on) {
  m_sleepingAllowed = on;
  applySettings();
}

bool Rigidbody::isSleeping() const { return simulated() && !m_body->isActive(); }

void Rigidbody::wakeUp() {
  if (simulated()) m_body->activate(true);
}

void Rigidbody::applySettings() {
  if (!m_body) return;
  const bool keepAwake = m_kinematic || !m_sleepingAllowed;
  if (keepAwake)
    m_body->forceActivationState(DISABLE_DEACTIVATION);
  else if (m_body->getActivationState() == DISABLE_DEACTIVATION)
    m_body->forceActivationState(ACTIVE_TAG);
  const btVector3 g = m_useGravity && !m_kinematic && m_physics ? phys::toBt(m_physics->gravity()) : btVector3(0, 0, 0);
  if (m_body->getGravity() != g) {
    m_body->setGravity(g);
    if (!m_kinematic) m_body->activate();
  }
}

bool Rigidbody::ensureBuilt() {
  // A body added this frame goes into Bullet with the next step; a push right after adding it
  // must not be lost.
  if (!simulated() && m_physics && isActiveAndEnabled()) m_physics->applyChanges();
  return simulated() && !m_kinematic;
}

void Rigidbody::addForce(const Vec3& force, ForceMode mode) {
  if (!ensureBuilt()) return;
  const btVector3 f = phys::toBt(force);
  switch (mode) {
    case ForceMode::Force:
      m_body->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      m_body->applyCentralForce(f * m_mass);
      break;
    case ForceMode::Impulse:
      m_body->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      m_body->applyCentralImpulse(f * m_mass);
      break;
  }
  m_body->activate();
}

void Rigidbody::addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
  if (!ensureBuilt()) return;
  const btVector3 f = phys::toBt(force);
  const btVector3 rel = phys::toBt(worldPoint) - m_body->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force:
      m_body->applyForce(f, rel);
      break;
    case ForceMode::Acceleration:
      m_body->applyForce(f * m_mass, rel);
      break;
    case ForceMode::Impulse:
      m_body->applyImpulse(f, rel);
      break;
    case ForceMode::VelocityChange:
      m_body->applyImpulse(f * m_mass, rel);
      break;
  }
  m_body->activate();
}

void Rigidbody::addTorque(const Vec3& torque, ForceMode mode) {
  if (!ensureBuilt()) return;
  const btVector3 t = phys::toBt(torque);
  switch (mode) {
    case ForceMode::Force:
      m_body->applyTorque(t);
      break;
    case ForceMode::Impulse:
      m_body->applyTorqueImpulse(t);
      break;
    // Without mass: scale by the inertia tensor, so the change in angular velocity is the input.
    case ForceMode::Acceleration:
      m_body->applyTorque(m_body->getInvInertiaTensorWorld().inverse() * t);
      break;
    case ForceMode::VelocityChange:
      m_body->setAngularVelocity(m_body->getAngularVelocity() + t);
      break;
  }
  m_body->activate();
}

void Rigidbody::describe(nlohmann::ordered_json& out) const {
  out["kinematic"] = m_kinematic;
  out["mass"] = round3(m_mass);
  out["velocity"] = jsonVec(linearVelocity());
}

}  // namespace eng
