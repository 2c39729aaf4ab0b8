// Collider base: lifecycle and settings. Placement in Bullet is done by PhysicsWorld.
#include "engine/physics/collider.h"

#include "engine/core/game_object.h"
#include "engine/core/json_util.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_util.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace eng {
namespace {
std::uint32_t g_nextColliderSerial = 1;  // main thread only
}

Collider::Collider() : m_serial(g_nextColliderSerial++) {}

Collider::~Collider() {
  // onDisable has taken it out of the world; the world forgets any pending exit naming it and
  // frees the shape once no compound can refer to it.
  if (m_physics) m_physics->colliderDestroyed(*this);
}

void Collider::onEnable() {
  if (!m_physics) m_physics = &world().subsystem<PhysicsWorld>();
  m_physics->colliderEnabled(*this);
}

void Collider::prepare() {
  if (!m_physics) m_physics = &world().subsystem<PhysicsWorld>();
  m_physics->prepareCollider(*this);
}

void Collider::onDisable() {
  if (m_physics) m_physics->colliderDisabled(*this);
}

void Collider::setTrigger(bool on) {
  if (m_trigger == on) return;
  m_trigger = on;
  if (m_physics && isActiveAndEnabled()) m_physics->colliderChanged(*this);
}

void Collider::setMovable(bool on) {
  if (m_movable == on) return;
  m_movable = on;
  if (m_physics) m_physics->setColliderMovable(*this, on && isActiveAndEnabled());
}

void Collider::setFriction(float f) {
  m_friction = f;
  if (m_physics && isActiveAndEnabled()) m_physics->colliderChanged(*this);
}

void Collider::setBounciness(float b) {
  m_bounciness = b;
  if (m_physics && isActiveAndEnabled()) m_physics->colliderChanged(*this);
}

void Collider::shapeChanged() {
  m_shapeDirty = true;
  if (m_physics && isActiveAndEnabled()) m_physics->colliderChanged(*this);
}

void Collider::syncTransform() {
  if (m_physics && isActiveAndEnabled()) m_physics->colliderChanged(*this);
}

Aabb Collider::bounds() const {
  btVector3 mn, mx;
  if (m_object && m_shape) {
    if (m_body && m_body->m_ridersOwed && m_physics) m_physics->settleRiders();
    m_shape->getAabb(m_object->getWorldTransform(), mn, mx);
  } else if (m_compoundOf && m_compoundOf->bulletBody() && m_shape) {
    const btTransform t = m_compoundOf->bulletBody()->getWorldTransform() * phys::toBt(m_localPose);
    m_shape->getAabb(t, mn, mx);
  } else {
    const Vec3 p = transform().position();
    return {p, p};
  }
  return {phys::toGlm(mn), phys::toGlm(mx)};
}

void Collider::describe(nlohmann::ordered_json& out) const {
  // An object may carry several colliders: one entry each, in component order.
  out["colliders"].push_back(m_trigger ? "trigger" : "solid");
}

}  // namespace eng
