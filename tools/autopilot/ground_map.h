// The autopilot's picture of what stands still below it: every static triangle-mesh collider
// (the terrain) read once into a flat grid of triangles over the map, so that the height of the
// surface under a point is a few triangle tests instead of a ray through the physics world.
//
// Whatever else is static and solid (houses, bridge decks, masts, mines, parked cars) is kept
// as a box: under one of those the caller asks the physics world with a short ray over the
// boxes' height, so roofs and decks are felt as the physics world has them. Things that move
// (bodies, movable colliders) are not in the picture.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace eng {
class Transform;
class World;
}  // namespace eng

namespace tools::pilot {

class GroundMap {
 public:
  // Reads the world's static solid colliders, leaving out those under `self` (the plane).
  void build(const eng::World& world, const eng::Transform& self);

  // True when (x, z) lies in the footprint of a static solid other than a triangle mesh: ask
  // the physics world there, between `bottom` and `top` (the highest and lowest of such boxes
  // over the point).
  bool otherSolids(float x, float z, float& bottom, float& top) const;

  // Height of the highest triangle over (x, z) below `top`; false when there is none.
  bool meshHeight(float x, float z, float top, float& height) const;

  bool empty() const { return m_cells.empty(); }
  int triangles() const { return static_cast<int>(m_triangles.size()); }

 private:
  struct Triangle {
    eng::Vec3 a, ab, ac;  // a corner and the edges to the other two
    float invDet;         // 1 / the signed area on the ground (x, z), twice over
    eng::Vec2 lo, hi;     // the footprint's box
  };
  struct Footprint {
    eng::Vec2 lo, hi;
    float bottom, top;
  };
  int cellOf(float x, float z) const;  // -1 outside the grid
  template <class F>
  void forCells(const eng::Vec2& lo, const eng::Vec2& hi, F&& f);

  eng::Vec2 m_origin{0.0f};
  float m_cell = 80.0f;
  int m_nx = 0, m_nz = 0;
  // Per cell, the triangles and footprints that overlap it: offsets into one list each.
  std::vector<std::uint32_t> m_cells;      // m_nx * m_nz + 1 offsets into m_triIndex
  std::vector<std::uint32_t> m_triIndex;   // triangle numbers
  std::vector<std::uint32_t> m_footCells;  // m_nx * m_nz + 1 offsets into m_footIndex
  std::vector<std::uint32_t> m_footIndex;  // footprint numbers
  std::vector<Triangle> m_triangles;
  std::vector<Footprint> m_footprints;
};

}  // namespace tools::pilot
