#include "tools/autopilot/hazards.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace tools::pilot {
namespace {
namespace m = eng::math;

constexpr float kRayTop = 2600.0f;     // above everything the world holds
constexpr float kRayBottom = -400.0f;  // below everything
constexpr float kOffTheMap = -100.0f;  // the height reported where nothing is below

float distanceToBox(const eng::Vec3& p, const eng::Aabb& b, eng::Vec3& closest) {
  closest = glm::clamp(p, b.min, b.max);
  return glm::length(p - closest);
}

}  // namespace

void Hazards::collectGround(const eng::World& world) { m_ground.build(world, m_self); }

float Hazards::groundHeight(float x, float z) const {
  // Open ground: the terrain's own triangles, read without the physics world.
  if (!m_ground.empty() && !m_ground.nearOtherSolid(x, z)) {
    float h = 0;
    return m_ground.meshHeight(x, z, kRayTop, h) && h > kRayBottom ? h : kOffTheMap;
  }
  eng::RaycastHit hit;
  float top = kRayTop;
  // The plane's own outline is not ground: look on below it.
  for (int tries = 0; tries < 3; ++tries) {
    if (!m_physics.raycast({x, top, z}, {0, -1, 0}, top - kRayBottom, hit)) break;
    if (!hit.collider || !hit.collider->gameObject().transform().isChildOf(&m_self)) return hit.point.y;
    top = hit.point.y - 0.05f;
  }
  return kOffTheMap;
}

float Hazards::climbForGround(const eng::Vec3& position, const eng::Vec3& dir, float speed, float clearance,
                              float seconds) const {
  eng::Vec3 flat{dir.x, 0, dir.z};
  const float len = glm::length(flat);
  flat = len > 1e-4f ? flat / len : eng::Vec3(0.0f);
  float need = -90.0f;
  // Denser near the plane, where a pull-up has the least room.
  constexpr float kAt[] = {0.0f, 0.15f, 0.3f, 0.5f, 0.75f, 1.0f};
  for (float f : kAt) {
    const float ahead = std::max(speed * seconds * f, 30.0f);
    const eng::Vec3 p = position + flat * ahead;
    const float ground = groundHeight(p.x, p.z);
    const float climb = std::atan2(ground + clearance - position.y, ahead) * m::kRad2Deg;
    need = std::max(need, climb);
  }
  return need;
}

bool Hazards::deadlyInAir(const eng::Collider& c) const {
  const eng::GameObject& go = c.gameObject();
  if (!go.compareTag("Player Killer") && !go.compareTag("Landmine")) return false;
  if (dynamic_cast<const eng::MeshCollider*>(&c)) return false;  // the ground: felt with rays
  return !go.transform().isChildOf(&m_self);
}

void Hazards::collectObstacles(eng::World& world) {
  m_obstacles.clear();
  std::vector<eng::Collider*> colliders;
  for (const char* tag : {"Player Killer", "Landmine"})
    for (eng::GameObject* go : world.findAllWithTag(tag)) {
      colliders.clear();
      go->getComponents(colliders);
      for (eng::Collider* c : colliders)
        if (deadlyInAir(*c)) m_obstacles.push_back({c, c->bounds()});
    }
}

eng::Vec3 Hazards::avoidObstacles(const eng::Vec3& position, const eng::Vec3& want, float speed, float clearance,
                                  float seconds, bool& avoided) {
  avoided = false;
  const float reach = std::max(speed * seconds, 50.0f);
  const eng::Vec3 end = position + want * reach;
  const eng::Vec3 lo = glm::min(position, end) - clearance, hi = glm::max(position, end) + clearance;
  // The nearest box the path comes too close to.
  float bestAlong = 1e9f, bestGap = 0;
  eng::Vec3 bestPush{0.0f};
  constexpr int kSamples = 24;
  for (const Obstacle& o : m_obstacles) {
    const eng::Aabb& box = o.box;
    if (glm::any(glm::lessThan(box.max, lo)) || glm::any(glm::greaterThan(box.min, hi))) continue;
    const eng::Collider* c = o.collider.get();
    if (!c || !c->isActiveAndEnabled()) continue;  // a mine already set off and hidden
    float gap = 1e9f, along = 0;
    eng::Vec3 at{0.0f}, onBox{0.0f};
    for (int k = 0; k <= kSamples; ++k) {
      const float a = reach * static_cast<float>(k) / kSamples;
      const eng::Vec3 p = position + want * a;
      eng::Vec3 q;
      const float d = distanceToBox(p, box, q);
      if (d < gap) {
        gap = d;
        along = a;
        at = p;
        onBox = q;
      }
    }
    if (gap >= clearance || along >= bestAlong) continue;
    // Away from the box, across the path; round a tall thing (a mast) sideways, never over it.
    eng::Vec3 push = at - onBox;
    const eng::Vec3 size = box.size();
    if (size.y > 2.0f * std::max(size.x, size.z)) push.y = 0;
    push -= want * glm::dot(push, want);
    if (glm::length(push) < 0.5f) {
      push = at - box.center();
      if (size.y > 2.0f * std::max(size.x, size.z)) push.y = 0;
      push -= want * glm::dot(push, want);
    }
    if (glm::length(push) < 0.5f) push = glm::cross(eng::Vec3(0, 1, 0), want);  // dead centre: to the right
    bestAlong = along;
    bestGap = gap;
    bestPush = m::normalize(push);
  }
  if (bestAlong >= 1e8f) return want;
  avoided = true;
  const eng::Vec3 target = position + want * std::max(bestAlong, 20.0f) + bestPush * (clearance - bestGap + 4.0f);
  return m::normalize(target - position);
}

}  // namespace tools::pilot
