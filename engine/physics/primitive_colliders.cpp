// Box, sphere and capsule colliders: Bullet's primitive shapes with the scale baked in.
#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_util.h"
#include "engine/physics/collider.h"

namespace eng {
namespace {
Vec3 absScale(const Vec3& s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }
constexpr float kMinExtent = 1e-4f;  // Bullet asserts on degenerate shapes
}  // namespace

void BoxCollider::setCenter(const Vec3& c) {
  m_center = c;
  shapeChanged();
}
void BoxCollider::setSize(const Vec3& s) {
  m_size = s;
  shapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::buildShape(const Vec3& scale, bool) const {
  const Vec3 half = glm::max(absScale(m_size * scale) * 0.5f, Vec3(kMinExtent));
  auto shape = std::make_unique<btBoxShape>(phys::toBt(half));
  // Bullet's box keeps its margin inside the given extents; a thin gate must not lose its
  // thickness to it, so the margin never exceeds a fifth of the thinnest side.
  shape->setMargin(std::min(shape->getMargin(), std::min({half.x, half.y, half.z}) * 0.2f));
  return shape;
}

void SphereCollider::setCenter(const Vec3& c) {
  m_center = c;
  shapeChanged();
}
void SphereCollider::setRadius(float r) {
  m_radius = r;
  shapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::buildShape(const Vec3& scale, bool) const {
  const Vec3 s = absScale(scale);
  return std::make_unique<btSphereShape>(std::max(kMinExtent, std::fabs(m_radius) * std::max({s.x, s.y, s.z})));
}

void CapsuleCollider::setCenter(const Vec3& c) {
  m_center = c;
  shapeChanged();
}
void CapsuleCollider::setRadius(float r) {
  m_radius = r;
  shapeChanged();
}
void CapsuleCollider::setHeight(float h) {
  m_height = h;
  shapeChanged();
}
void CapsuleCollider::setDirection(Direction axis) {
  m_direction = axis;
  shapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::buildShape(const Vec3& scale, bool) const {
  const Vec3 s = absScale(scale);
  const int axis = static_cast<int>(m_direction);
  const float along = s[axis];
  const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  const float radius = std::max(kMinExtent, std::fabs(m_radius) * across);
  // Height is end to end; a capsule shorter than its diameter is a sphere.
  const float cylinder = std::max(0.0f, std::fabs(m_height) * along - 2.0f * radius);
  switch (m_direction) {
    case X:
      return std::make_unique<btCapsuleShapeX>(radius, cylinder);
    case Z:
      return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
    default:
      return std::make_unique<btCapsuleShape>(radius, cylinder);
  }
}

}  // namespace eng
