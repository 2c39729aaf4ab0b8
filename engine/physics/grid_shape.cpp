#include "engine/physics/grid_shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/grid_walk.h"

namespace eng::phys {

GridShape::GridShape(int columns, int rows, const float* heights, float minHeight, float maxHeight)
    : btHeightfieldTerrainShape(columns + 1, rows + 1, heights, minHeight, maxHeight, 1, false) {
  // Alternating diagonals, (i, j)-(i+1, j+1) on even cells, wound as the mesh of the cells.
  setUseDiamondSubdivision(true);
  setFlipTriangleWinding(true);
}

void GridShape::cellTriangles(btTriangleCallback& callback, int x, int z) const {
  // As processAllTriangles makes them (vertex order included, so the hit maths is the same).
  btVector3 v[3];
  if (!((x + z) & 1)) {
    v[0] = vertex(x + 1, z + 1);
    v[1] = vertex(x, z + 1);
    v[2] = vertex(x, z);
    callback.processTriangle(v, 2 * x, z);
    v[0] = vertex(x + 1, z);
    v[1] = vertex(x + 1, z + 1);
    v[2] = vertex(x, z);
    callback.processTriangle(v, 2 * x + 1, z);
  } else {
    v[0] = vertex(x + 1, z);
    v[1] = vertex(x, z + 1);
    v[2] = vertex(x, z);
    callback.processTriangle(v, 2 * x, z);
    v[0] = vertex(x + 1, z + 1);
    v[1] = vertex(x, z + 1);
    v[2] = vertex(x + 1, z);
    callback.processTriangle(v, 2 * x + 1, z);
  }
}

void GridShape::walkCells(btTriangleRaycastCallback& callback, const btVector3& from, const btVector3& to) const {
  const int w = columns(), l = rows();
  const btVector3& s = getLocalScaling();
  if (s.x() == 0 || s.z() == 0) return;
  // In cells, from the grid's corner.
  const float x0 = from.x() / s.x() + 0.5f * static_cast<float>(w),
              z0 = from.z() / s.z() + 0.5f * static_cast<float>(l);
  const float dx = to.x() / s.x() + 0.5f * static_cast<float>(w) - x0;
  const float dz = to.z() / s.z() + 0.5f * static_cast<float>(l) - z0;
  constexpr float kLeaveSlack = 1e-4f;  // of the segment's length, room for rounding
  constexpr float kAboveSlack = 0.01f;  // metres (in the shape's frame)
  // A cell the segment crosses wholly above its highest corner holds nothing it can meet (each
  // triangle lies within its corners' heights): passed over without its triangles.
  const float y0 = from.y(), dy = to.y() - from.y();
  auto above = [&](int x, int z, float tIn, float tOut) {
    const float y = std::min(y0 + dy * std::max(0.0f, tIn - kLeaveSlack), y0 + dy * std::min(1.0f, tOut + kLeaveSlack));
    const float top = std::max(std::max(vertex(x, z).y(), vertex(x + 1, z).y()),
                               std::max(vertex(x, z + 1).y(), vertex(x + 1, z + 1).y()));
    return y > top + kAboveSlack;
  };
  bool first = true;
  walkGridLine(x0, z0, dx, dz, w, l, [&](int x, int z, float tIn, float tOut, float tNext) {
    if (first && tIn - kLeaveSlack >= callback.m_hitFraction) return true;  // the grid lies beyond a nearer hit
    first = false;
    if (!above(x, z, tIn, tOut)) cellTriangles(callback, x, z);
    // A triangle lies over its own cell, so the segment meets it only while over that cell: a
    // hit before the segment leaves this one beats every later cell.
    return callback.m_hitFraction < tNext - kLeaveSlack;
  });
}

btScalar GridShape::highestIn(const btVector3& boxMin, const btVector3& boxMax) const {
  const int w = columns(), l = rows();
  const btVector3& s = getLocalScaling();
  constexpr btScalar kNone = -std::numeric_limits<btScalar>::infinity();
  if (s.x() <= 0 || s.y() <= 0 || s.z() <= 0) return std::numeric_limits<btScalar>::infinity();  // no shortcut
  // In cells, from the grid's corner (as vertex() places the grid points).
  const btScalar x0 = boxMin.x() / s.x() + 0.5f * static_cast<btScalar>(w),
                 x1 = boxMax.x() / s.x() + 0.5f * static_cast<btScalar>(w);
  const btScalar z0 = boxMin.z() / s.z() + 0.5f * static_cast<btScalar>(l),
                 z1 = boxMax.z() / s.z() + 0.5f * static_cast<btScalar>(l);
  if (x1 < 0 || z1 < 0 || x0 > static_cast<btScalar>(w) || z0 > static_cast<btScalar>(l)) return kNone;
  // The grid points of the cells met: from the cell holding the low edge to the one holding the
  // high edge, each with its far corners.
  const int i0 = std::clamp(static_cast<int>(std::floor(x0)), 0, w - 1);
  const int i1 = std::clamp(static_cast<int>(std::floor(x1)), 0, w - 1) + 1;
  const int j0 = std::clamp(static_cast<int>(std::floor(z0)), 0, l - 1);
  const int j1 = std::clamp(static_cast<int>(std::floor(z1)), 0, l - 1) + 1;
  btScalar top = kNone;
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i) top = std::max(top, m_heightfieldDataFloat[j * m_heightStickWidth + i]);
  return (top - m_localOrigin.getY()) * s.y();
}

}  // namespace eng::phys
