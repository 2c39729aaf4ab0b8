#include "engine/render/mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"

namespace eng {

namespace {
std::atomic<std::uint64_t> g_nextMeshId{1};
}

// Each channel clamped to 0..1 (NaN to 0), times 255 in float, rounded half away from zero:
// what lround gives, without the library call (every vertex of every mesh comes through here).
// x + 0.5 is exact in double for every float x in [0, 255], so truncating it rounds exactly;
// in float it would not be (0.49999997f + 0.5f rounds up to 1).
std::array<std::uint8_t, 4> toRgba8(const Color& c) {
  auto q = [](float v) {
    const float x = (v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f) * 255.0f;
    return static_cast<std::uint8_t>(static_cast<int>(static_cast<double>(x) + 0.5));
  };
  return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

Color fromRgba8(const std::array<std::uint8_t, 4>& c) {
  return {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f};
}

namespace {
Bounds boundsOf(const std::vector<Vertex>& vertices) {
  if (vertices.empty()) return {};
  Vec3 mn = vertices[0].position, mx = mn;
  for (const Vertex& v : vertices) {
    mn = glm::min(mn, v.position);
    mx = glm::max(mx, v.position);
  }
  return Bounds::fromMinMax(mn, mx);
}
}  // namespace

Mesh::Mesh(std::string name, std::vector<Vertex> vertices, std::vector<std::uint32_t> indices)
    : m_name(std::move(name)), m_vertices(std::move(vertices)), m_indices(std::move(indices)), m_id(g_nextMeshId++) {
  m_bounds = boundsOf(m_vertices);
  dropBadTriangles(m_indices, m_vertices.size());
  m_vertexCount = static_cast<int>(m_vertices.size());
  m_triangleCount = static_cast<int>(m_indices.size() / 3);
}

Mesh::Mesh(std::string name, const Bounds& bounds, int vertexCount, int triangleCount, Shapes shapes, Shading shading)
    : m_name(std::move(name)),
      m_shapes(std::move(shapes)),
      m_shading(shading),
      m_vertexCount(vertexCount),
      m_triangleCount(triangleCount),
      m_bounds(bounds),
      m_id(g_nextMeshId++) {}

// A bad mesh draws less, it never reads out of bounds.
void Mesh::dropBadTriangles(std::vector<std::uint32_t>& indices, size_t vertices) {
  indices.resize(indices.size() - indices.size() % 3);
  const auto n = static_cast<std::uint32_t>(vertices);
  size_t w = 0;
  for (size_t i = 0; i < indices.size(); i += 3) {
    if (indices[i] >= n || indices[i + 1] >= n || indices[i + 2] >= n) continue;
    for (size_t k = 0; k < 3; ++k) indices[w + k] = indices[i + k];
    w += 3;
  }
  indices.resize(w);
}

void Mesh::make() const {
  const Shapes shapes = std::move(m_shapes);
  m_shapes = nullptr;
  MeshBuilder b(m_name);
  shapes(b);
  b.finish(m_shading, m_vertices, m_indices);
  dropBadTriangles(m_indices, m_vertices.size());
  // Shapes that came out otherwise than they measured are a fault in their maker: culling has
  // been reading the measure. The counts follow the triangles; the bounds stay as culled.
  const int vertices = static_cast<int>(m_vertices.size()), triangles = static_cast<int>(m_indices.size() / 3);
  const Bounds made = boundsOf(m_vertices);
  if (vertices != m_vertexCount || triangles != m_triangleCount || std::memcmp(&made, &m_bounds, sizeof made) != 0)
    log::error("Mesh: \"" + m_name + "\" made on first use differs from its measure (" + std::to_string(vertices) +
               " vertices, " + std::to_string(triangles) + " triangles; measured " + std::to_string(m_vertexCount) +
               ", " + std::to_string(m_triangleCount) + ")");
  m_vertexCount = vertices;
  m_triangleCount = triangles;
}

void Mesh::releaseCpuCopy() const {
  m_shapes = nullptr;
  std::vector<Vertex>().swap(m_vertices);
  std::vector<std::uint32_t>().swap(m_indices);
  m_released = true;
}

}  // namespace eng
