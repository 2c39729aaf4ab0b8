// Internal to the physics module: Bullet's height-field shape for a MeshCollider's height grid,
// with a ray walk of its own.
//
// Bullet 3.24 splits a cell along one diagonal in its contact and sweep code
// (processAllTriangles) and along the other one in its ray walk (performRaycast), so rays would
// see a different surface from the one bodies land on. Rays against a grid therefore walk its
// cells here and hand Bullet's ray-triangle test the very triangles processAllTriangles makes.
#pragma once

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

namespace eng::phys {

class GridShape : public btHeightfieldTerrainShape {
 public:
  // columns x rows cells, (columns + 1) * (rows + 1) heights row by row; see HeightGrid.
  GridShape(int columns, int rows, const float* heights, float minHeight, float maxHeight);
  int columns() const { return m_heightStickWidth - 1; }
  int rows() const { return m_heightStickLength - 1; }
  // The triangles of the cells the segment (in the shape's frame) passes over, in the order it
  // passes them, each as processAllTriangles hands it out; the walk ends at the first cell the
  // segment leaves after the callback's nearest hit (m_hitFraction, along the same segment), as
  // no later cell can hold a nearer one.
  void walkCells(btTriangleRaycastCallback& callback, const btVector3& from, const btVector3& to) const;
  // The highest grid point of the cells whose squares meet the box's x-z range (in the shape's
  // frame): every triangle that can reach into the box lies in those cells, within its corners'
  // heights. Minus infinity when the range misses the grid.
  btScalar highestIn(const btVector3& boxMin, const btVector3& boxMax) const;

 private:
  void cellTriangles(btTriangleCallback& callback, int x, int z) const;
  // The grid point's vertex in the shape's frame, as btHeightfieldTerrainShape::getVertex gives
  // it for this grid (float heights, y up), without its virtual height lookup.
  btVector3 vertex(int x, int z) const {
    return btVector3(-m_width / btScalar(2.0) + static_cast<btScalar>(x),
                     m_heightfieldDataFloat[z * m_heightStickWidth + x] - m_localOrigin.getY(),
                     -m_length / btScalar(2.0) + static_cast<btScalar>(z)) *
           m_localScaling;
  }
};

}  // namespace eng::phys
