#include "src/level/world_objects.h"

#include <cstring>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"

void BridgeCar::update() {
  eng::Transform& t = transform();
  // Under a scene root that sits at the origin unturned and unscaled (the level's traffic root,
  // the usual case), the car's local pose is its world pose: it is read and written as it is,
  // without the parent's matrix and its inverse, which would give the same numbers.
  const eng::Transform* parent = t.parent();
  const bool local =
      !parent || (!parent->parent() && parent->localPosition() == eng::Vec3(0.0f) &&
                  parent->localRotation() == eng::Quat(1, 0, 0, 0) && parent->localScale() == eng::Vec3(1.0f));
  const eng::Quat turn = local ? t.localRotation() : t.rotation();
  if (std::memcmp(&turn, &m_turn, sizeof turn) != 0) {  // to the bit: a zero's sign too
    m_turn = turn;
    m_forward = turn * eng::math::forward();
  }
  const eng::Vec3 forward = m_forward;
  const float sign = direction == CarDirection::INCOMING ? -1.0f : 1.0f;
  eng::Vec3 p = (local ? t.localPosition() : t.position()) + forward * (sign * speed * eng::time().deltaTime);
  if (deckLength > 0) {
    // Distance along the deck from its start; past either end, back in from the other one.
    const float along = glm::dot(p - deckStart, forward);
    if (along > deckLength || along < 0) p -= forward * (along - eng::math::repeat(along, deckLength));
  }
  if (local)
    t.setLocalPosition(p);
  else
    t.setPosition(p);
}

void VisibilitySphere::show(bool on) {
  if (eng::Transform* parent = transform().parent())
    if (auto* r = parent->gameObject().getComponent<eng::MeshRenderer>()) r->setEnabled(on);
}

namespace {
// The plane's colliders carry their own tags (for the play-area boundary); the plane is the
// body they belong to, tagged "Player".
bool isPlayer(const eng::Collider& c) {
  if (c.gameObject().compareTag("Player")) return true;
  const eng::Rigidbody* body = c.attachedRigidbody();
  return body && body->gameObject().compareTag("Player");
}
}  // namespace

void VisibilitySphere::onTriggerEnter(eng::Collider& other) {
  if (!isPlayer(other)) return;
  if (m_inside++ == 0) show(true);
}

void VisibilitySphere::onTriggerExit(eng::Collider& other) {
  if (!isPlayer(other) || m_inside == 0) return;
  if (--m_inside == 0) show(false);
}

void Warp::onFirstFrame() {
  if (!effect) effect = getComponent<eng::ParticleSystem>();
  if (const eng::ParticleSystem* ps = effect.get()) {
    startLifetime = ps->main().startLifetime;
    startSize = ps->main().startSize;
  }
}
