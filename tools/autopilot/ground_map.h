// The autopilot's picture of what stands still below it, read once so that the height of the
// surface under a point is a few triangle tests instead of a ray through the physics world:
//  - a static collider's height grid (the terrain's chunks) is kept as it is and its cells are
//    found from their coordinates, each cell's two triangles made when asked for;
//  - every other static triangle-mesh collider is read into a flat grid of triangles over the map.
// A grid placed other than by a plain move is read as its triangles too.
//
// Whatever else is static and solid (houses, bridge decks, masts, mines, parked cars) is kept
// as a box: under one of those the caller asks the physics world with a short ray over the
// boxes' height, so roofs and decks are felt as the physics world has them. Things that move
// (bodies, movable colliders) are not in the picture.
//
// Over the map's cells it also keeps a ceiling: the highest any of the cell's surfaces or boxes
// reaches, so that a caller can tell from one number that the ground there is far below.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace eng {
struct HeightGrid;
class Transform;
class World;
}  // namespace eng

namespace tools::pilot {

class GroundMap {
 public:
  // How height grids are read: from their own heights, or as the triangle meshes they stand
  // for (the same surface, made and searched the slow way; kept to check the first against).
  enum class Grids { Heights, Triangles };

  // Reads the world's static solid colliders, leaving out those under `self` (the plane).
  void build(const eng::World& world, const eng::Transform& self, Grids grids = Grids::Heights);

  // True when (x, z) lies in the footprint of a static solid other than a triangle mesh: ask
  // the physics world there, between `bottom` and `top` (the highest and lowest of such boxes
  // over the point).
  bool otherSolids(float x, float z, float& bottom, float& top) const;

  // Height of the highest triangle over (x, z) below `top`; false when there is none.
  bool meshHeight(float x, float z, float top, float& height) const;

  // No triangle over (x, z) and no box round it reaches higher than this (the lowest float
  // where the map holds nothing there).
  float ceiling(float x, float z) const {
    const int cell = cellOf(x, z);
    return cell < 0 ? std::numeric_limits<float>::lowest() : m_ceiling[static_cast<size_t>(cell)];
  }

  bool empty() const { return m_cells.empty(); }
  int triangles() const;  // the map's surface in triangles, those of the height grids included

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
  struct Grid {
    std::shared_ptr<const eng::HeightGrid> heights;
    std::vector<eng::Vec3> placed;  // the points in the world when the grid's object is moved
    eng::Vec2 origin{0.0f};         // point (0, 0) in the world
    eng::Vec2 lo, hi;               // the footprint's box
    eng::Vec3 point(int i, int j) const;
  };
  static bool makeTriangle(const eng::Vec3& a, const eng::Vec3& b, const eng::Vec3& c, Triangle& t);
  static void meet(const Triangle& t, float x, float z, float top, bool& found, float& height);
  void meetGrid(const Grid& g, float x, float z, float top, bool& found, float& height) const;
  int cellOf(float x, float z) const {  // -1 outside the grid
    const float fx = (x - m_origin.x) / m_cell, fz = (z - m_origin.y) / m_cell;
    if (!(fx >= 0.0f && fz >= 0.0f && fx < static_cast<float>(m_nx) && fz < static_cast<float>(m_nz))) return -1;
    return static_cast<int>(fz) * m_nx + static_cast<int>(fx);
  }
  template <class F>
  void forCells(const eng::Vec2& lo, const eng::Vec2& hi, F&& f);
  void raiseCeiling(const eng::Vec2& lo, const eng::Vec2& hi, float top);
  void raiseCeiling(const Grid& g);

  eng::Vec2 m_origin{0.0f};
  float m_cell = 80.0f;
  int m_nx = 0, m_nz = 0;
  // Per cell, the triangles, grids and footprints that overlap it: offsets into one list each.
  std::vector<std::uint32_t> m_cells;      // m_nx * m_nz + 1 offsets into m_triIndex
  std::vector<std::uint32_t> m_triIndex;   // triangle numbers
  std::vector<std::uint32_t> m_gridCells;  // m_nx * m_nz + 1 offsets into m_gridIndex
  std::vector<std::uint32_t> m_gridIndex;  // grid numbers
  std::vector<std::uint32_t> m_footCells;  // m_nx * m_nz + 1 offsets into m_footIndex
  std::vector<std::uint32_t> m_footIndex;  // footprint numbers
  std::vector<float> m_ceiling;            // per cell
  std::vector<Triangle> m_triangles;
  std::vector<Grid> m_grids;
  std::vector<Footprint> m_footprints;
};

}  // namespace tools::pilot
