#include "src/level/planar_shadow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_scene.h"
#include "src/level/vehicle_container.h"

namespace {

// A jet seen from above, span and length 1, nose towards +z: one simple polygon, so the
// shadow has no overlapping layers that would darken twice.
eng::MeshPtr outlineMesh() {
  static const eng::MeshPtr mesh = [] {
    const std::vector<eng::Vec2> half = {{0.0f, 0.5f},    {0.07f, 0.25f}, {0.1f, 0.02f},
                                         {0.5f, -0.2f},   {0.5f, -0.28f}, {0.11f, -0.24f},
                                         {0.26f, -0.44f}, {0.26f, -0.5f}, {0.0f, -0.46f}};
    std::vector<eng::Vec2> outline;
    for (const eng::Vec2& p : half) outline.push_back({p.x, p.y});
    for (auto it = half.rbegin() + 1; it != half.rend() - 1; ++it) outline.push_back({-it->x, it->y});
    eng::MeshBuilder b("Plane Shadow");
    b.extrude(outline, 0.0f, 0.02f, eng::Color{0, 0, 0, 1});
    return b.build();
  }();
  return mesh;
}

}  // namespace

void PlanarShadow::awake() {
  m_renderer = getComponent<eng::MeshRenderer>();
  if (!m_renderer) {
    auto material =
        std::make_shared<eng::Material>("Plane Shadow", eng::Color{0, 0, 0, kDarkness}, eng::BlendMode::Transparent);
    material->unlit = true;
    material->doubleSided = true;
    m_renderer = gameObject().addComponent<eng::MeshRenderer>(outlineMesh(), material);
  }
  m_renderer->setEnabled(false);
}

void PlanarShadow::follow(eng::GameObject* plane) {
  m_target = plane;
  if (!plane) return;
  // The outline's size from what the plane draws, measured in its own axes.
  eng::Vec3 lo(1e9f), hi(-1e9f);
  const eng::Quat inv = glm::inverse(plane->transform().rotation());
  const eng::Vec3 origin = plane->transform().position();
  std::vector<eng::MeshRenderer*> parts;
  plane->getComponentsInChildren(parts);
  for (eng::MeshRenderer* r : parts) {
    if (!r->isActiveAndEnabled() || r == m_renderer) continue;
    const eng::Bounds b = r->worldBounds();
    for (int i = 0; i < 8; ++i) {
      const eng::Vec3 sign{i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f};
      const eng::Vec3 corner = b.center + b.extents * sign;
      const eng::Vec3 local = inv * (corner - origin);
      lo = glm::min(lo, local);
      hi = glm::max(hi, local);
    }
  }
  // World boxes of a turned plane are larger than the plane; the length and span it is built
  // with matter, not the last few per cent.
  if (hi.x > lo.x) m_size = {std::min(hi.x - lo.x, 40.0f), std::min(hi.z - lo.z, 40.0f)};
}

void PlanarShadow::lateUpdate() {
  // A restart asks for the new scene and starts the attempt in the same frame, so the
  // controller reaches the old scene's shadow: a new one takes the container's plane itself.
  if (!m_target)
    if (auto* container = VehicleContainer::instance.get()) follow(container->getCurrentGameobject());
  eng::GameObject* plane = m_target.get();
  if (!m_physics) m_physics = world().findSubsystem<eng::PhysicsWorld>();
  eng::PhysicsWorld* physics = m_physics;
  bool shown = false;
  if (plane && plane->activeInHierarchy() && physics) {
    if (!m_scene) m_scene = &eng::RenderScene::of(world());
    const eng::Light* sun = m_scene->sun();
    eng::Vec3 ray = sun ? sun->direction() : eng::Vec3(0, -1, 0);
    if (ray.y > -0.2f) ray = eng::Vec3(0, -1, 0);  // a low sun would throw the shadow miles away
    ray = glm::normalize(ray);
    const eng::Transform& t = plane->transform();
    eng::RaycastHit hit;
    // From past the plane's own colliders along the ray.
    const float skip = std::max(m_size.x, m_size.y) * 0.6f;
    if (physics->raycast(t.position() + ray * skip, ray, kMaxDistance, hit)) {
      const eng::Vec3 n = hit.normal;
      // The plane's axes laid flat on the surface: their lengths there narrow the outline.
      const eng::Vec3 fwd = t.forward() - n * glm::dot(t.forward(), n);
      const eng::Vec3 right = t.right() - n * glm::dot(t.right(), n);
      const float along = glm::length(fwd), across = glm::length(right);
      if (along > 1e-3f) {
        const eng::Vec3 f = fwd / along;
        const eng::Vec3 r = glm::normalize(glm::cross(n, f));
        transform().setPosition(hit.point + n * 0.3f);
        transform().setRotation(glm::quat_cast(glm::mat3(r, n, f)));
        transform().setLocalScale({m_size.x * std::max(across, 0.15f), 1.0f, m_size.y * std::max(along, 0.15f)});
        const float fade = 1.0f - std::clamp((hit.distance + skip) / kMaxDistance, 0.0f, 1.0f);
        m_renderer->material().setColor(eng::Color{0, 0, 0, kDarkness * fade});
        shown = fade > 0.01f;
      }
    }
  }
  if (m_renderer->enabled() != shown) m_renderer->setEnabled(shown);
}
