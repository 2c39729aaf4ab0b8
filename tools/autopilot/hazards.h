// What the autopilot must not fly into, read from the physics world: the ground (and whatever
// solid stands on it) felt with rays from above, and deadly things in the air (masts, mines)
// found around the path ahead and measured against it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/physics_types.h"
#include "tools/autopilot/ground_map.h"

namespace eng {
class Collider;
class PhysicsWorld;
class Transform;
class World;
}  // namespace eng

namespace tools::pilot {

class Hazards {
 public:
  Hazards(eng::PhysicsWorld& physics, const eng::Transform& self) : m_physics(physics), m_self(self) {}

  // Reads the level's deadly things that stand in the air (every "Player Killer" or "Landmine"
  // collider but the ground's meshes) once: they are scenery and do not move, and a sphere
  // query against the ground's triangles around a long path costs more than all else the
  // autopilot does.
  void collectObstacles(eng::World& world);

  // Reads the static ground (tools/autopilot/ground_map.h) once, for groundHeight().
  void collectGround(const eng::World& world, GroundMap::Grids grids = GroundMap::Grids::Heights);

  // Height of the first solid surface below (x, z) — the ground, a roof, a bridge, a mast's top.
  // Things that move (cars) are not felt once collectGround() has run.
  float groundHeight(float x, float z) const;
  // groundHeight(x, z) is never above this.
  float groundCeiling(float x, float z) const {
    if (m_ground.empty()) return std::numeric_limits<float>::infinity();  // felt by rays alone: anything
    return std::max(m_ground.ceiling(x, z) + kCeilingSlack, kOffTheMap);
  }

  // The least climb (degrees) that keeps `clearance` metres above the surface along `dir` for
  // the next `seconds` at `speed` m/s, or `atLeast` when that is more. Points along the path
  // whose ground lies so far below that they could not ask for more than the climb found so far
  // are not measured (their ground ceiling tells).
  float climbForGround(const eng::Vec3& position, const eng::Vec3& dir, float speed, float clearance, float seconds,
                       float atLeast = -90.0f) const;

  // `want` bent, if need be, so that the straight path along it for `seconds` passes deadly
  // things in the air with `clearance` metres between their boxes and the plane's centre.
  // `avoided` says whether it had to.
  eng::Vec3 avoidObstacles(const eng::Vec3& position, const eng::Vec3& want, float speed, float clearance,
                           float seconds, bool& avoided);

  // Every point of a path measured and every box near it sampled, none passed over on what a
  // cheaper bound says: the slow way, the same answers, for checking the fast one against.
  bool plain = false;

 private:
  static constexpr float kOffTheMap = -100.0f;  // the height reported where nothing is below
  // Metres a measured height may lie above the map's ceiling: a triangle's barycentric slack
  // past its corners, a ray's hit point rounded above its start.
  static constexpr float kCeilingSlack = 0.1f;

  bool deadlyInAir(const eng::Collider& c) const;
  // The height of the first solid surface a ray down from `from` to `to` meets, if any.
  bool rayHeight(float x, float z, float from, float to, float& height) const;

  struct Obstacle {
    eng::Ref<eng::Collider> collider;
    eng::Aabb box;
    eng::Vec3 center, half;  // the box's, kept for the checks across each path
  };
  eng::PhysicsWorld& m_physics;
  const eng::Transform& m_self;
  std::vector<Obstacle> m_obstacles;
  // The obstacles by where they stand: a grid over the ground, each cell listing those whose
  // box overlaps it, so a path is measured only against the obstacles near it.
  void indexObstacles();
  void obstaclesNear(const eng::Vec3& lo, const eng::Vec3& hi);  // into m_near, in list order
  eng::Vec2 m_gridOrigin{0.0f};
  float m_gridCell = 250.0f;
  int m_gridX = 0, m_gridZ = 0;
  std::vector<std::uint32_t> m_gridStart;  // m_gridX * m_gridZ + 1 offsets into m_gridItems
  std::vector<std::uint32_t> m_gridItems;  // obstacle numbers
  std::vector<std::uint32_t> m_seenAt;     // per obstacle: the query that last listed it
  std::uint32_t m_query = 0;
  std::vector<std::uint32_t> m_near;            // the last query's obstacles, room for all of them
  eng::Vec3 m_nearLo{1e30f}, m_nearHi{-1e30f};  // the box m_near was listed for
  GroundMap m_ground;
  mutable float m_floorDegrees = 1000.0f;  // the last climb asked for at least, and its slope
  mutable float m_floorRise = 0;
};

}  // namespace tools::pilot
