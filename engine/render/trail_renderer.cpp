/*
 * Records a moving object's path as timed points and keeps a box around them. Each lateUpdate()
 * sizes the ring if needed, drops points that are too old, adds one if the object has moved far
 * enough, then works out the box. The ring and the six extremes change together: push() and
 * dropOldest() update both, matched by ids that rise by one per point, so a point leaving the ring
 * also leaves the queues still holding it.
 */
#include "engine/render/trail_renderer.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/json_util.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace eng {

float TrailRenderer::now() const { return static_cast<float>(world().time().time); }

void TrailRenderer::Extreme::reset(int capacity, bool isGreatest) {
  if (static_cast<int>(ring.size()) != capacity) ring.assign(static_cast<size_t>(capacity), Entry{0, 0});
  front = 0;
  size = 0;
  greatest = isGreatest;
}

// With values 3, 5, 4 the queue for the least goes {3}, {3, 5}, {3, 4}: the 5 is older and larger
// than the 4, so it can never be the least again. An equal value is replaced too, which keeps the
// newer id.
void TrailRenderer::Extreme::push(float v, std::uint32_t id) {
  const int cap = static_cast<int>(ring.size());
  // Points no older than this one and no nearer the extreme can never be it again.
  while (size > 0) {
    const float back = ring[static_cast<size_t>((front + size - 1) % cap)].value;
    if (greatest ? back > v : back < v) break;
    --size;
  }
  ring[static_cast<size_t>((front + size) % cap)] = {v, id};
  ++size;
}

void TrailRenderer::Extreme::drop(std::uint32_t id) {
  // No match at the front means push() has already discarded that point.
  if (size > 0 && ring[static_cast<size_t>(front)].id == id) {
    front = (front + 1) % static_cast<int>(ring.size());
    --size;
  }
}

void TrailRenderer::clear() {
  // Skips the ids of the cleared points, so the numbering runs on.
  m_oldestId += static_cast<std::uint32_t>(m_count);
  m_head = 0;
  m_count = 0;
  for (size_t k = 0; k < m_extremes.size(); ++k) m_extremes[k].reset(static_cast<int>(m_ring.size()), k >= 3);
}

void TrailRenderer::dropOldest() {
  // Must come before the id moves on, since the queues match on it.
  for (Extreme& e : m_extremes) e.drop(m_oldestId);
  ++m_oldestId;
  m_head = (m_head + 1) % static_cast<int>(m_ring.size());
  --m_count;
}

const TrailRenderer::Point& TrailRenderer::point(int i) const {
  return m_ring[static_cast<size_t>((m_head + i) % static_cast<int>(m_ring.size()))];
}

Vec3 TrailRenderer::headPosition() const { return transform().position(); }

void TrailRenderer::push(const Vec3& p, float t) {
  const int cap = static_cast<int>(m_ring.size());
  if (m_count == cap) dropOldest();  // full: the oldest point goes
  m_ring[static_cast<size_t>((m_head + m_count) % cap)] = {p, t};
  // Taken after any drop: with ids 10 to 13 in a full ring of 4, the oldest becomes 11, the count
  // 3 and the new id 14.
  const std::uint32_t id = m_oldestId + static_cast<std::uint32_t>(m_count);
  for (int k = 0; k < 3; ++k) {
    m_extremes[static_cast<size_t>(k)].push(p[k], id);
    m_extremes[static_cast<size_t>(k + 3)].push(p[k], id);
  }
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
  while (m_count > 0 && t - m_ring[static_cast<size_t>(m_head)].birth >= time) dropOldest();
  if (m_count == 0 && !emitting) return;  // nothing drawn and nothing to lay down
  const Vec3 p = headPosition();
  if (emitting && !m_ring.empty()) {
    const float minD2 = minVertexDistance * minVertexDistance;
    if (m_count == 0) {
      push(p, t);
    } else {
      const Vec3 d = p - point(m_count - 1).position;
      if (glm::dot(d, d) >= minD2) push(p, t);
    }
  }
  if (m_count > 0) {
    // The box of the points and the object itself.
    const Vec3 lo(m_extremes[0].value(), m_extremes[1].value(), m_extremes[2].value());
    const Vec3 hi(m_extremes[3].value(), m_extremes[4].value(), m_extremes[5].value());
    const Vec3 mn = glm::min(p, lo), mx = glm::max(p, hi);
    // Half the wider end's width pads the box on every side.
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
