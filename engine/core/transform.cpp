#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/lanes.h"
#include "engine/core/world.h"

namespace eng {

Vec3 Transform::lossyScale() const { return m_parent ? m_parent->lossyScale() * m_localScale : m_localScale; }

void Transform::setPosition(const Vec3& p) {
  m_localPosition = m_parent ? m_parent->inverseTransformPoint(p) : p;
  changed();
}

void Transform::setRotation(const Quat& q) {
  m_localRotation = m_parent ? glm::normalize(glm::inverse(m_parent->rotation()) * q) : q;
  changed();
}

void Transform::changed() {
  if (!m_worldKnown) return;  // then nothing below is known either
  m_worldKnown = false;
  for (Transform* c : m_children) c->changed();
}

namespace {
// A matrix column worked on at once, with the same product and sum in each lane as glm's
// column arithmetic.
using lanes::Lanes;
Lanes load(const Vec4& v) { return lanes::load(&v.x); }
void store(Vec4& v, const Lanes& l) { lanes::store(&v.x, l); }
}  // namespace

void Transform::workOutWorld() const {
  // translate · rotate · scale written out: the same numbers as the three 4×4 products (every
  // term they add is a product with 0 or 1), for a tenth of the work.
  const glm::mat3 r = glm::mat3_cast(m_localRotation);
  const Vec3 x = r[0] * m_localScale.x, y = r[1] * m_localScale.y, z = r[2] * m_localScale.z;
  if (!m_parent) {
    m_world[0] = Vec4(x, 0.0f);
    m_world[1] = Vec4(y, 0.0f);
    m_world[2] = Vec4(z, 0.0f);
    m_world[3] = Vec4(m_localPosition, 1.0f);
  } else {
    // The parent's matrix times this one's, column by column with the terms of glm's 4×4
    // product in its order: the same numbers. The local axes' fourth term is 0 and the
    // position's 1; the product with that 0 stays in, as it decides the sign of a zero.
    const Mat4& p = m_parent->localToWorldMatrix();
    const Lanes p0 = load(p[0]), p1 = load(p[1]), p2 = load(p[2]), p3 = load(p[3]);
    const Lanes p3zero = p3 * 0.0f;
    auto column = [&](const Vec3& a, const Lanes& last) { return p0 * a.x + p1 * a.y + p2 * a.z + last; };
    store(m_world[0], column(x, p3zero));
    store(m_world[1], column(y, p3zero));
    store(m_world[2], column(z, p3zero));
    store(m_world[3], column(m_localPosition, p3));
  }
  m_worldKnown = true;
  ++m_worldVersion;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::transformPoint(const Vec3& p) const {
  const Vec3 local = m_localRotation * (m_localScale * p) + m_localPosition;
  return m_parent ? m_parent->transformPoint(local) : local;
}

Vec3 Transform::inverseTransformPoint(const Vec3& p) const {
  const Vec3 inParent = m_parent ? m_parent->inverseTransformPoint(p) : p;
  const Vec3 unrotated = glm::inverse(m_localRotation) * (inParent - m_localPosition);
  auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
  return {safeDiv(unrotated.x, m_localScale.x), safeDiv(unrotated.y, m_localScale.y),
          safeDiv(unrotated.z, m_localScale.z)};
}

void Transform::rotate(const Vec3& axis, float degrees, Space space) {
  const Quat r = math::angleAxis(degrees, axis);
  if (space == Space::Self)
    setLocalRotation(glm::normalize(m_localRotation * r));
  else
    setRotation(glm::normalize(r * rotation()));
}

void Transform::rotate(const Vec3& e, Space space) {
  const Quat r = math::euler(e);
  if (space == Space::Self)
    setLocalRotation(glm::normalize(m_localRotation * r));
  else
    setRotation(glm::normalize(r * rotation()));
}

void Transform::translate(const Vec3& d, Space space) {
  setPosition(position() + (space == Space::Self ? transformDirection(d) : d));
}

void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
  const Vec3 f = math::normalize(target - position());
  if (f == Vec3(0.0f)) return;
  // Left-handed look rotation: +z towards the target, +y as close to worldUp as possible.
  Vec3 r = glm::cross(worldUp, f);
  if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);
  if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  setRotation(glm::normalize(glm::quat_cast(m)));
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
  if (parent == m_parent || parent == this) return;
  if (parent && parent->isChildOf(this)) return;  // would make a cycle
  const Vec3 wp = position();
  const Quat wr = rotation();
  const Vec3 ws = lossyScale();
  if (m_parent) std::erase(m_parent->m_children, this);
  m_parent = parent;
  if (parent) parent->m_children.push_back(this);
  changed();
  if (worldPositionStays) {
    setPosition(wp);
    setRotation(wr);
    const Vec3 ps = parent ? parent->lossyScale() : Vec3(1.0f);
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
    m_localScale = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
    changed();
  }
  m_owner.world().onReparented(m_owner);
}

Transform* Transform::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return m_children[static_cast<size_t>(index)];
}

Transform* Transform::find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty() && cur) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->m_children)
      if (c->m_owner.name() == part) {
        next = c;
        break;
      }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

int Transform::siblingIndex() const {
  if (!m_parent) return 0;
  auto it = std::find(m_parent->m_children.begin(), m_parent->m_children.end(), this);
  return static_cast<int>(it - m_parent->m_children.begin());
}

void Transform::setSiblingIndex(int index) {
  if (!m_parent) return;
  auto& c = m_parent->m_children;
  std::erase(c, this);
  index = std::clamp(index, 0, static_cast<int>(c.size()));
  c.insert(c.begin() + index, this);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->m_parent) t = t->m_parent;
  return t;
}

bool Transform::isChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->m_parent)
    if (t == ancestor) return true;
  return false;
}

}  // namespace eng
