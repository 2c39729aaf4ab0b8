#include "tools/autopilot/hazards.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace tools::pilot {
namespace {
namespace m = eng::math;

constexpr float kRayTop = 2600.0f;     // above everything the world holds
constexpr float kRayBottom = -400.0f;  // below everything
constexpr float kNearReach = 150.0f;   // metres round a path whose obstacles are listed for the next ones
constexpr float kMeasureAll = -std::numeric_limits<float>::infinity();  // a slope no ground lies below

float distanceToBox(const eng::Vec3& p, const eng::Aabb& b, eng::Vec3& closest) {
  closest = glm::clamp(p, b.min, b.max);
  return glm::length(p - closest);
}

// A path's extent along a unit direction `n` across it, worked out once for all the boxes.
struct Across {
  eng::Vec3 n, absN;
  float lo, hi;  // the path's ends along n, the lower first
  Across(const eng::Vec3& a, const eng::Vec3& b, const eng::Vec3& dir) : n(dir), absN(glm::abs(dir)) {
    const float sa = glm::dot(n, a), sb = glm::dot(n, b);
    lo = std::min(sa, sb);
    hi = std::max(sa, sb);
  }
  // Whether the path stays further than `gap` from the box (its centre and half size) along n:
  // their extents along it are that far apart.
  bool passedWide(const eng::Vec3& center, const eng::Vec3& half, float gap) const {
    const float c = glm::dot(n, center), r = glm::dot(absN, half);
    return c - r - hi >= gap || lo - (c + r) >= gap;
  }
};

}  // namespace

void Hazards::collectGround(const eng::World& world, GroundMap::Grids grids) { m_ground.build(world, m_self, grids); }

float Hazards::groundHeight(float x, float z) const {
  float h = kOffTheMap;
  if (m_ground.empty()) return rayHeight(x, z, kRayTop, kRayBottom, h) ? h : kOffTheMap;
  // The terrain's own triangles, read without the physics world.
  float mesh = 0;
  const bool onMesh = m_ground.meshHeight(x, z, kRayTop, mesh) && mesh > kRayBottom;
  float bottom = 0, top = 0;
  if (!m_ground.otherSolids(x, z, bottom, top) || (onMesh && mesh >= top) || top <= kRayBottom)
    return onMesh ? mesh : kOffTheMap;
  // Something else stands here (a roof, a deck, a mine): a short ray down over its height, the
  // terrain below it felt by the ray as well.
  const float from = std::min(top, kRayTop);
  const float to = std::max(onMesh ? std::min(bottom, mesh - 1.0f) : bottom, kRayBottom);
  if (rayHeight(x, z, from, to, h)) return h;
  return onMesh ? mesh : kOffTheMap;
}

bool Hazards::rayHeight(float x, float z, float from, float to, float& height) const {
  eng::RaycastHit hit;
  float top = from;
  // The plane's own outline is not ground: look on below it.
  for (int tries = 0; tries < 3 && top > to; ++tries) {
    if (!m_physics.raycast({x, top, z}, {0, -1, 0}, top - to, hit)) break;
    if (!hit.collider || !hit.collider->gameObject().transform().isChildOf(&m_self)) {
      height = hit.point.y;
      return true;
    }
    top = hit.point.y - 0.05f;
  }
  return false;
}

float Hazards::climbForGround(const eng::Vec3& position, const eng::Vec3& dir, float speed, float clearance,
                              float seconds, float atLeast) const {
  eng::Vec3 flat{dir.x, 0, dir.z};
  const float len = glm::length(flat);
  flat = len > 1e-4f ? flat / len : eng::Vec3(0.0f);
  float need = atLeast;
  // A point asks for more than `need` only where its ground may reach the line climbing at
  // `need` from the plane, `rise` metres up per metre ahead. The margin keeps points close to
  // that line measured, so rounding in the slope or the angle never decides. Steeper than 80
  // degrees either way every point is measured: the slope tells too little there.
  if (atLeast != m_floorDegrees) {  // the same floor comes twice a frame: its slope kept
    m_floorDegrees = atLeast;
    m_floorRise = std::fabs(atLeast) < 80.0f ? std::tan(atLeast * m::kDeg2Rad) : kMeasureAll;
  }
  float rise = m_floorRise;
  // Denser near the plane, where a pull-up has the least room.
  constexpr float kAt[] = {0.0f, 0.15f, 0.3f, 0.5f, 0.75f, 1.0f};
  for (float f : kAt) {
    const float ahead = std::max(speed * seconds * f, 30.0f);
    const eng::Vec3 p = position + flat * ahead;
    if (!plain) {
      const float line = ahead * rise;
      const float margin = 0.05f + 1e-3f * (std::fabs(line) + ahead);
      if (groundCeiling(p.x, p.z) + clearance - position.y < line - margin) continue;
    }
    const float ground = groundHeight(p.x, p.z);
    const float up = ground + clearance - position.y;
    const float climb = std::atan2(up, ahead) * m::kRad2Deg;
    if (climb > need) {
      need = climb;
      rise = std::fabs(need) < 80.0f ? up / ahead : kMeasureAll;
    }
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
        if (deadlyInAir(*c)) {
          const eng::Aabb box = c->bounds();
          m_obstacles.push_back({c, box, box.center(), box.size() * 0.5f});
        }
    }
  indexObstacles();
}

void Hazards::indexObstacles() {
  m_nearLo = eng::Vec3(1e30f);  // nothing near known yet
  m_nearHi = eng::Vec3(-1e30f);
  m_gridX = m_gridZ = 0;
  m_gridStart.clear();
  m_gridItems.clear();
  m_seenAt.assign(m_obstacles.size(), 0);
  m_near.clear();
  m_near.reserve(m_obstacles.size());
  if (m_obstacles.empty()) return;
  eng::Vec2 lo{1e30f}, hi{-1e30f};
  for (const Obstacle& o : m_obstacles) {
    lo = glm::min(lo, eng::Vec2(o.box.min.x, o.box.min.z));
    hi = glm::max(hi, eng::Vec2(o.box.max.x, o.box.max.z));
  }
  constexpr int kMaxCells = 256;  // a side
  m_gridCell = std::max({250.0f, (hi.x - lo.x) / kMaxCells, (hi.y - lo.y) / kMaxCells});
  m_gridOrigin = lo;
  m_gridX = static_cast<int>((hi.x - lo.x) / m_gridCell) + 1;
  m_gridZ = static_cast<int>((hi.y - lo.y) / m_gridCell) + 1;
  const auto cells = [&](const eng::Vec3& a, const eng::Vec3& b, int& x0, int& x1, int& z0, int& z1) {
    const auto at = [](float v, int n) { return std::clamp(static_cast<int>(std::floor(v)), 0, n - 1); };
    x0 = at((a.x - m_gridOrigin.x) / m_gridCell, m_gridX);
    x1 = at((b.x - m_gridOrigin.x) / m_gridCell, m_gridX);
    z0 = at((a.z - m_gridOrigin.y) / m_gridCell, m_gridZ);
    z1 = at((b.z - m_gridOrigin.y) / m_gridCell, m_gridZ);
  };
  const size_t n = static_cast<size_t>(m_gridX) * static_cast<size_t>(m_gridZ);
  m_gridStart.assign(n + 1, 0);
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<std::uint32_t> fill(m_gridStart.begin(), m_gridStart.end() - 1);
    for (size_t k = 0; k < m_obstacles.size(); ++k) {
      int x0, x1, z0, z1;
      cells(m_obstacles[k].box.min, m_obstacles[k].box.max, x0, x1, z0, z1);
      for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
          const size_t cell = static_cast<size_t>(z) * static_cast<size_t>(m_gridX) + static_cast<size_t>(x);
          if (pass == 0)
            ++m_gridStart[cell + 1];
          else
            m_gridItems[fill[cell]++] = static_cast<std::uint32_t>(k);
        }
    }
    if (pass == 0) {
      for (size_t i = 1; i <= n; ++i) m_gridStart[i] += m_gridStart[i - 1];
      m_gridItems.assign(m_gridStart[n], 0);
    }
  }
}

void Hazards::obstaclesNear(const eng::Vec3& lo, const eng::Vec3& hi) {
  m_near.clear();
  if (m_gridX == 0) return;
  if (++m_query == 0) {  // the stamps wrapped round: start them again
    std::fill(m_seenAt.begin(), m_seenAt.end(), 0);
    m_query = 1;
  }
  const auto at = [](float v, int n) { return std::clamp(static_cast<int>(std::floor(v)), 0, n - 1); };
  // A box wholly off the grid on one side meets nothing (clamping would find the edge cells).
  const float gx1 = m_gridOrigin.x + m_gridCell * static_cast<float>(m_gridX);
  const float gz1 = m_gridOrigin.y + m_gridCell * static_cast<float>(m_gridZ);
  if (hi.x < m_gridOrigin.x || hi.z < m_gridOrigin.y || lo.x > gx1 || lo.z > gz1) return;
  const int x0 = at((lo.x - m_gridOrigin.x) / m_gridCell, m_gridX),
            x1 = at((hi.x - m_gridOrigin.x) / m_gridCell, m_gridX);
  const int z0 = at((lo.z - m_gridOrigin.y) / m_gridCell, m_gridZ),
            z1 = at((hi.z - m_gridOrigin.y) / m_gridCell, m_gridZ);
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) {
      const size_t cell = static_cast<size_t>(z) * static_cast<size_t>(m_gridX) + static_cast<size_t>(x);
      for (std::uint32_t i = m_gridStart[cell]; i < m_gridStart[cell + 1]; ++i) {
        const std::uint32_t k = m_gridItems[i];
        if (m_seenAt[k] == m_query) continue;
        m_seenAt[k] = m_query;
        m_near.push_back(k);
      }
    }
  std::sort(m_near.begin(), m_near.end());  // the list's order: the nearest of equals is the first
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
  // Two directions across the path: a box lying further than `clearance` from the path along
  // either is passed wide whatever the samples find, and needs no sampling. The margin covers
  // the rounding of the samples' points and distances.
  eng::Vec3 side = glm::cross(eng::Vec3(0, 1, 0), want);
  side = glm::length(side) > 1e-3f ? glm::normalize(side) : eng::Vec3(1, 0, 0);
  const Across across[2] = {Across(position, end, side), Across(position, end, glm::normalize(glm::cross(want, side)))};
  const float wide = clearance + 0.05f + 1e-6f * (glm::length(position) + reach);
  // The obstacles near a box round this path and the next ones: the plane moves a few metres a
  // frame, the obstacles not at all.
  if (plain) {
    obstaclesNear(lo, hi);
    m_nearLo = eng::Vec3(1e30f);
    m_nearHi = eng::Vec3(-1e30f);
  } else if (glm::any(glm::lessThan(lo, m_nearLo)) || glm::any(glm::greaterThan(hi, m_nearHi))) {
    m_nearLo = lo - kNearReach;
    m_nearHi = hi + kNearReach;
    obstaclesNear(m_nearLo, m_nearHi);
  }
  for (const std::uint32_t k : m_near) {
    const Obstacle& o = m_obstacles[k];
    const eng::Aabb& box = o.box;
    if (glm::any(glm::lessThan(box.max, lo)) || glm::any(glm::greaterThan(box.min, hi))) continue;
    if (!plain && (across[0].passedWide(o.center, o.half, wide) || across[1].passedWide(o.center, o.half, wide)))
      continue;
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
