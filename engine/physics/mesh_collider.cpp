// Triangle-mesh colliders and the shared collision mesh behind them.
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include "engine/core/log.h"
#include "engine/physics/bullet_util.h"
#include "engine/physics/collider.h"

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
  shapeChanged();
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
  if (!m_mesh || m_mesh->positions().empty()) return std::make_unique<btEmptyShape>();
  if (m_convex || convexOnly) {
    const auto& pts = m_mesh->hullPoints();
    auto hull = std::make_unique<btConvexHullShape>();
    for (const Vec3& p : pts) hull->addPoint(phys::toBt(p * scale), false);
    hull->recalcLocalAabb();
    hull->setMargin(0.02f);
    return hull;
  }
  auto* bvh = static_cast<btBvhTriangleMeshShape*>(m_mesh->bvhShape());
  if (!bvh) return std::make_unique<btEmptyShape>();
  return std::make_unique<btScaledBvhTriangleMeshShape>(bvh, phys::toBt(scale));
}

}  // namespace eng
