// Position, rotation and scale of a GameObject, and its place in the hierarchy.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace eng {

class GameObject;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(GameObject& owner) : m_owner(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return m_owner; }

  // Local pose, relative to the parent.
  const Vec3& localPosition() const { return m_localPosition; }
  const Quat& localRotation() const { return m_localRotation; }
  const Vec3& localScale() const { return m_localScale; }
  void setLocalPosition(const Vec3& p) {
    m_localPosition = p;
    changed();
  }
  void setLocalRotation(const Quat& q) {
    m_localRotation = q;
    changed();
  }
  void setLocalScale(const Vec3& s) {
    m_localScale = s;
    changed();
  }
  Vec3 localEulerAngles() const { return math::eulerAngles(m_localRotation); }
  void setLocalEulerAngles(const Vec3& e) { setLocalRotation(math::euler(e)); }

  // World pose. Inline, since most bodies that move (the plane, the cars) are at the top of the
  // hierarchy, where these are their local pose.
  Vec3 position() const { return m_parent ? m_parent->transformPoint(m_localPosition) : m_localPosition; }
  Quat rotation() const { return m_parent ? m_parent->rotation() * m_localRotation : m_localRotation; }
  Vec3 lossyScale() const;
  void setPosition(const Vec3& p);
  void setRotation(const Quat& q);
  Vec3 eulerAngles() const { return math::eulerAngles(rotation()); }
  void setEulerAngles(const Vec3& e) { setRotation(math::euler(e)); }
  void setPositionAndRotation(const Vec3& p, const Quat& q) {
    setPosition(p);
    setRotation(q);
  }

  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

  // Kept from one call to the next until this transform or one above it changes.
  const Mat4& localToWorldMatrix() const {
    if (!m_worldKnown) workOutWorld();
    return m_world;
  }
  // Changes whenever the world matrix is worked out again, that is after this transform or one
  // above it changed: what is derived from the world pose (a renderer's world box) is kept
  // against it instead of comparing matrices.
  std::uint32_t worldVersion() const {
    localToWorldMatrix();
    return m_worldVersion;
  }
  Mat4 worldToLocalMatrix() const;
  Vec3 transformPoint(const Vec3& p) const;
  Vec3 inverseTransformPoint(const Vec3& p) const;
  Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }  // no scale
  Vec3 inverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
  void rotate(const Vec3& axis, float degrees, Space space = Space::Self);
  void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
  void translate(const Vec3& d, Space space = Space::Self);
  void lookAt(const Vec3& target, const Vec3& worldUp = {0, 1, 0});

  // Hierarchy.
  Transform* parent() const { return m_parent; }
  void setParent(Transform* parent, bool worldPositionStays = true);  // nullptr detaches
  int childCount() const { return static_cast<int>(m_children.size()); }
  Transform* child(int index) const;             // nullptr when out of range
  Transform* find(std::string_view path) const;  // "A/B/C" below this transform
  const std::vector<Transform*>& children() const { return m_children; }
  int siblingIndex() const;
  void setSiblingIndex(int index);
  Transform* root();
  bool isChildOf(const Transform* ancestor) const;  // true for itself too

 private:
  friend class World;
  GameObject& m_owner;
  Transform* m_parent = nullptr;
  std::vector<Transform*> m_children;
  Vec3 m_localPosition{0.0f};
  Quat m_localRotation{1, 0, 0, 0};
  Vec3 m_localScale{1.0f};
  // The world matrix last worked out. Whenever a transform's is known, so are those of every
  // transform above it; a pose change forgets it here and below.
  mutable Mat4 m_world{1.0f};
  mutable bool m_worldKnown = false;
  mutable std::uint32_t m_worldVersion = 0;
  void changed();
  void workOutWorld() const;
};

}  // namespace eng
