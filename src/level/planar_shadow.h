// The player plane's shadow on the ground: a dark, flat plane-shaped outline laid on whatever
// the sun's rays from the plane meet first (the ground, a roof, a bridge), turned with the
// plane's heading and narrowed as the plane pitches and banks, fading out with height. It
// gives the player the plane's height over the ground at a glance when flying low.
//
// A scene object: the attempt controller tells it which plane to follow when an attempt starts.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class MeshRenderer;
class PhysicsWorld;
class RenderScene;
}  // namespace eng

class PlanarShadow : public eng::Component {
 public:
  static constexpr float kMaxDistance = 700.0f;  // metres along the sun's rays: beyond, no shadow
  static constexpr float kDarkness = 0.45f;      // alpha right under the plane

  // Follows `plane` (nullptr: none); the outline is sized to the plane's drawn bounds.
  void follow(eng::GameObject* plane);
  eng::GameObject* target() const { return m_target.get(); }

  void awake() override;
  void lateUpdate() override;

 private:
  eng::Ref<eng::GameObject> m_target;
  eng::MeshRenderer* m_renderer = nullptr;
  // The world's subsystems, kept for its life once found (looked up by type otherwise, every frame).
  eng::PhysicsWorld* m_physics = nullptr;
  eng::RenderScene* m_scene = nullptr;
  eng::Vec2 m_size{14.0f, 16.0f};  // span (x) and length (z) of the outline, metres
};
