#include "engine/render/mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>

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

Mesh::Mesh(std::string name, std::vector<Vertex> vertices, std::vector<std::uint32_t> indices)
    : m_name(std::move(name)), m_vertices(std::move(vertices)), m_indices(std::move(indices)), m_id(g_nextMeshId++) {
  if (!m_vertices.empty()) {
    Vec3 mn = m_vertices[0].position, mx = mn;
    for (const Vertex& v : m_vertices) {
      mn = glm::min(mn, v.position);
      mx = glm::max(mx, v.position);
    }
    m_bounds = Bounds::fromMinMax(mn, mx);
  }
  // Drop a trailing partial triangle and any index past the vertices: a bad mesh draws less,
  // it never reads out of bounds.
  m_indices.resize(m_indices.size() - m_indices.size() % 3);
  const auto n = static_cast<std::uint32_t>(m_vertices.size());
  size_t w = 0;
  for (size_t i = 0; i < m_indices.size(); i += 3) {
    if (m_indices[i] >= n || m_indices[i + 1] >= n || m_indices[i + 2] >= n) continue;
    for (size_t k = 0; k < 3; ++k) m_indices[w + k] = m_indices[i + k];
    w += 3;
  }
  m_indices.resize(w);
  m_vertexCount = static_cast<int>(m_vertices.size());
  m_triangleCount = static_cast<int>(m_indices.size() / 3);
}

void Mesh::releaseCpuCopy() const {
  std::vector<Vertex>().swap(m_vertices);
  std::vector<std::uint32_t>().swap(m_indices);
  m_released = true;
}

}  // namespace eng
