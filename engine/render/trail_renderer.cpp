#include "engine/render/trail_renderer.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/json_util.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace eng {

float TrailRenderer::now() const { return static_cast<float>(world().time().time); }

void TrailRenderer::clear() {
  m_head = 0;
  m_count = 0;
}

const TrailRenderer::Point& TrailRenderer::point(int i) const {
  return m_ring[static_cast<size_t>((m_head + i) % static_cast<int>(m_ring.size()))];
}

Vec3 TrailRenderer::headPosition() const { return transform().position(); }

void TrailRenderer::push(const Vec3& p, float t) {
  const int cap = static_cast<int>(m_ring.size());
  if (m_count == cap) {  // full: the oldest point goes
    m_head = (m_head + 1) % cap;
    --m_count;
  }
  m_ring[static_cast<size_t>((m_head + m_count) % cap)] = {p, t};
  ++m_count;
}

void TrailRenderer::onEnable() {
  Renderer::onEnable();
  ensureRing();
}

void TrailRenderer::ensureRing() {
  // Sized once (and again only if content changes maxPoints): a frame never allocates.
  const int cap = std::max(2, maxPoints);
  if (static_cast<int>(m_ring.size()) != cap) {
    m_ring.assign(static_cast<size_t>(cap), Point{});
    clear();
  }
}

void TrailRenderer::lateUpdate() {
  ensureRing();
  const float t = now();
  // Age out old points, oldest first.
  while (m_count > 0 && t - point(0).birth >= time) {
    m_head = (m_head + 1) % static_cast<int>(m_ring.size());
    --m_count;
  }
  const Vec3 p = headPosition();
  if (emitting && !m_ring.empty()) {
    const float minD2 = minVertexDistance * minVertexDistance;
    if (m_count == 0 || glm::dot(p - point(m_count - 1).position, p - point(m_count - 1).position) >= minD2) push(p, t);
  }
  if (m_count > 0) {
    Vec3 mn = p, mx = p;
    for (int i = 0; i < m_count; ++i) {
      mn = glm::min(mn, point(i).position);
      mx = glm::max(mx, point(i).position);
    }
    const float w = std::max(startWidth, endWidth) * 0.5f;
    m_bounds = Bounds::fromMinMax(mn - Vec3(w), mx + Vec3(w));
  }
}

Bounds TrailRenderer::worldBounds() const {
  return m_count > 0 ? m_bounds : Bounds{transform().position(), Vec3(0.0f)};
}

void TrailRenderer::describe(nlohmann::ordered_json& out) const {
  out["emitting"] = emitting;
  out["points"] = m_count;
}

}  // namespace eng
