// Triangle-mesh colliders and the shared collision mesh behind them.
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/physics/bullet_util.h"
#include "engine/physics/collider.h"
#include "engine/physics/grid_shape.h"

namespace eng {

// Bullet's view of the triangles points into the mesh's own vectors, so it is built lazily and
// lives exactly as long as the mesh.
struct CollisionMesh::Bullet {
  btTriangleIndexVertexArray array;
  std::unique_ptr<btBvhTriangleMeshShape> bvh;
};

CollisionMesh::CollisionMesh(std::vector<Vec3> positions, std::vector<std::uint32_t> indices)
    : m_positions(std::move(positions)), m_indices(std::move(indices)) {
  // A trailing partial triangle or an index past the vertices would make Bullet read out of
  // bounds: drop such triangles, with a line in the log.
  std::vector<std::uint32_t> clean;
  clean.reserve(m_indices.size());
  const auto n = static_cast<std::uint32_t>(m_positions.size());
  for (size_t i = 0; i + 2 < m_indices.size(); i += 3)
    if (m_indices[i] < n && m_indices[i + 1] < n && m_indices[i + 2] < n)
      clean.insert(clean.end(), &m_indices[i], &m_indices[i] + 3);
  if (clean.size() != m_indices.size()) log::warning("CollisionMesh: dropped triangles with bad indices");
  m_indices = std::move(clean);
}

CollisionMesh::~CollisionMesh() = default;

const std::vector<Vec3>& CollisionMesh::hullPoints() const {
  if (m_hull.empty() && !m_positions.empty()) {
    btConvexHullShape hull(&m_positions[0].x, static_cast<int>(m_positions.size()), sizeof(Vec3));
    hull.optimizeConvexHull();
    m_hull.reserve(static_cast<size_t>(hull.getNumPoints()));
    for (int i = 0; i < hull.getNumPoints(); ++i) m_hull.push_back(phys::toGlm(hull.getUnscaledPoints()[i]));
  }
  return m_hull;
}

btCollisionShape* CollisionMesh::bvhShape() const {
  if (m_indices.empty()) return nullptr;
  if (!m_bullet) {
    m_bullet = std::make_unique<Bullet>();
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(m_indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m_indices.data());
    part.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
    part.m_numVertices = static_cast<int>(m_positions.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(m_positions.data());
    part.m_vertexStride = sizeof(Vec3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    m_bullet->array.addIndexedMesh(part, PHY_INTEGER);
    m_bullet->bvh = std::make_unique<btBvhTriangleMeshShape>(&m_bullet->array, true);
  }
  return m_bullet->bvh.get();
}

void MeshCollider::setMesh(std::shared_ptr<const CollisionMesh> mesh) {
  m_mesh = std::move(mesh);
  m_grid.reset();
  shapeChanged();
}

void MeshCollider::setHeightGrid(std::shared_ptr<const HeightGrid> grid) {
  m_grid = std::move(grid);
  m_mesh.reset();
  if (m_grid && (m_grid->columns < 1 || m_grid->rows < 1 ||
                 m_grid->heights.size() != static_cast<size_t>((m_grid->columns + 1) * (m_grid->rows + 1)))) {
    log::warning("MeshCollider: a height grid whose heights do not fill its points is ignored");
    m_grid.reset();
  }
  if (m_grid) {
    const auto [lo, hi] = std::minmax_element(m_grid->heights.begin(), m_grid->heights.end());
    m_gridMin = *lo;
    m_gridMax = *hi;
  }
  shapeChanged();
}

const std::shared_ptr<const CollisionMesh>& MeshCollider::mesh() const {
  if (!m_mesh && m_grid) {
    // The cells' triangles, split and wound as the grid's shape makes them.
    const HeightGrid& g = *m_grid;
    std::vector<Vec3> pos;
    std::vector<std::uint32_t> idx;
    pos.reserve(g.heights.size());
    idx.reserve(static_cast<size_t>(g.columns * g.rows * 6));
    for (int j = 0; j <= g.rows; ++j)
      for (int i = 0; i <= g.columns; ++i) pos.push_back(g.point(i, j));
    auto at = [&](int i, int j) { return static_cast<std::uint32_t>(j * (g.columns + 1) + i); };
    for (int j = 0; j < g.rows; ++j)
      for (int i = 0; i < g.columns; ++i) {
        const auto a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
        if (((i + j) & 1) == 0)
          idx.insert(idx.end(), {a, b, c, a, c, d});
        else
          idx.insert(idx.end(), {a, b, d, b, c, d});
      }
    m_mesh = std::make_shared<const CollisionMesh>(std::move(pos), std::move(idx));
  }
  return m_mesh;
}

Vec3 MeshCollider::shapeCenter() const {
  if (!m_grid) return Vec3(0.0f);
  const HeightGrid& g = *m_grid;
  return {g.corner.x + 0.5f * static_cast<float>(g.columns) * g.cell, 0.5f * (m_gridMin + m_gridMax),
          g.corner.z + 0.5f * static_cast<float>(g.rows) * g.cell};
}

std::unique_ptr<btCollisionShape> MeshCollider::buildGridShape(const Vec3& scale, bool convex) const {
  const HeightGrid& g = *m_grid;
  const Vec3 center = shapeCenter();
  if (convex) {
    // The hull of its points, about the same centre as the grid's shape.
    auto hull = std::make_unique<btConvexHullShape>();
    for (int j = 0; j <= g.rows; ++j)
      for (int i = 0; i <= g.columns; ++i) hull->addPoint(phys::toBt((g.point(i, j) - center) * scale), false);
    hull->recalcLocalAabb();
    hull->optimizeConvexHull();
    hull->setMargin(0.02f);
    return hull;
  }
  m_builtGrid = m_grid;  // the shape reads these heights: keep them while it lives
  // Bullet's grid stands about the middle of its box, one unit a cell before scaling.
  auto shape = std::make_unique<phys::GridShape>(g.columns, g.rows, g.heights.data(), m_gridMin, m_gridMax);
  shape->setLocalScaling(phys::toBt(Vec3(g.cell * scale.x, scale.y, g.cell * scale.z)));
  return shape;
}

void MeshCollider::setMesh(std::vector<Vec3> positions, std::vector<std::uint32_t> indices) {
  setMesh(std::make_shared<const CollisionMesh>(std::move(positions), std::move(indices)));
}

void MeshCollider::setConvex(bool on) {
  if (m_convex == on) return;
  m_convex = on;
  shapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::buildShape(const Vec3& scale, bool convexOnly) const {
  m_builtMesh = m_mesh;  // the triangle shape points into it: keep it while the shape lives
  if (m_grid) return buildGridShape(scale, m_convex || convexOnly);
  if (!m_mesh || m_mesh->positions().empty()) return std::make_unique<btEmptyShape>();
  if (m_convex || convexOnly) {
    // Made with room for its points at once (one block, not one per doubling), then scaled.
    const auto& pts = m_mesh->hullPoints();
    if (pts.empty()) return std::make_unique<btEmptyShape>();
    auto hull = std::make_unique<btConvexHullShape>(&pts[0].x, static_cast<int>(pts.size()), sizeof(Vec3));
    btVector3* points = hull->getUnscaledPoints();
    for (size_t i = 0; i < pts.size(); ++i) points[i] = phys::toBt(pts[i] * scale);
    hull->recalcLocalAabb();
    hull->setMargin(0.02f);
    return hull;
  }
  auto* bvh = static_cast<btBvhTriangleMeshShape*>(m_mesh->bvhShape());
  if (!bvh) return std::make_unique<btEmptyShape>();
  return std::make_unique<btScaledBvhTriangleMeshShape>(bvh, phys::toBt(scale));
}

}  // namespace eng
