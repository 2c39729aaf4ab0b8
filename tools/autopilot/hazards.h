// What the autopilot must not fly into, read from the physics world: the ground (and whatever
// solid stands on it) felt with rays from above, and deadly things in the air (masts, mines)
// found around the path ahead and measured against it.
#pragma once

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
  void collectGround(const eng::World& world);

  // Height of the first solid surface below (x, z) — the ground, a roof, a bridge, a mast's top.
  // Things that move (cars) are not felt once collectGround() has run.
  float groundHeight(float x, float z) const;

  // The least climb (degrees) that keeps `clearance` metres above the surface along `dir` for
  // the next `seconds` at `speed` m/s.
  float climbForGround(const eng::Vec3& position, const eng::Vec3& dir, float speed, float clearance,
                       float seconds) const;

  // `want` bent, if need be, so that the straight path along it for `seconds` passes deadly
  // things in the air with `clearance` metres between their boxes and the plane's centre.
  // `avoided` says whether it had to.
  eng::Vec3 avoidObstacles(const eng::Vec3& position, const eng::Vec3& want, float speed, float clearance,
                           float seconds, bool& avoided);

 private:
  bool deadlyInAir(const eng::Collider& c) const;

  struct Obstacle {
    eng::Ref<eng::Collider> collider;
    eng::Aabb box;
  };
  eng::PhysicsWorld& m_physics;
  const eng::Transform& m_self;
  std::vector<Obstacle> m_obstacles;
  GroundMap m_ground;
};

}  // namespace tools::pilot
