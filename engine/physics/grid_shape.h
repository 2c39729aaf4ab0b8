// Internal to the physics module: Bullet's height-field shape for a MeshCollider's height grid,
// with a ray walk of its own.
//
// Bullet 3.24 splits a cell along one diagonal in its contact and sweep code
// (processAllTriangles) and along the other one in its ray walk (performRaycast), so rays would
// see a different surface from the one bodies land on. Rays against a grid therefore walk its
// cells here and hand Bullet's ray-triangle test the very triangles processAllTriangles makes.
#pragma once

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

namespace eng::phys {

class GridShape : public btHeightfieldTerrainShape {
 public:
  // columns x rows cells, (columns + 1) * (rows + 1) heights row by row; see HeightGrid.
  GridShape(int columns, int rows, const float* heights, float minHeight, float maxHeight);
  int columns() const { return m_heightStickWidth - 1; }
  int rows() const { return m_heightStickLength - 1; }
  // Every triangle of the cells the segment (in the shape's frame) passes over, in the order it
  // passes them, each as processAllTriangles hands it out.
  void walkCells(btTriangleCallback& callback, const btVector3& from, const btVector3& to) const;

 private:
  void cellTriangles(btTriangleCallback& callback, int x, int z) const;
};

}  // namespace eng::phys
