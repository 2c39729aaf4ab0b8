/*
 * Lines are cut into segments on the ground plane, and build() files each segment's index under
 * every grid cell it could matter to. A query turns its point into one cell and looks only at that
 * cell's run of m_entries, bounded by two neighbouring values of m_start. The order is addLine for
 * every line, then build(), then queries: the tables are empty before build(), and segments added
 * later stay unseen until it runs again. build() recomputes every table from m_segments, so
 * repeating it is harmless.
 */
#include "content/levels/segment_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace content::levels {

using eng::Vec2;
using eng::Vec3;

float segmentDistance(Vec2 p, Vec2 a, Vec2 b, float* t) {
  const Vec2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // The clamp keeps the closest point on the segment: for a = (0,0), b = (10,0), p = (14,3) the
  // raw fraction 1.4 becomes 1 and the distance is 5. Two equal points would divide by zero, so
  // they count as the single point a.
  float u = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  if (t) *t = u;
  return glm::length(p - (a + ab * u));
}

SegmentIndex::SegmentIndex(float halfSize, float cell, float reach)
    : m_half(halfSize),
      m_cell(cell),
      m_reach(reach),
      m_cells(std::max(1, static_cast<int>(std::ceil(2 * halfSize / cell)))) {}

void SegmentIndex::addLine(const std::vector<Vec3>& line) {
  for (size_t i = 1; i < line.size(); ++i)
    m_segments.push_back({{line[i - 1].x, line[i - 1].z}, {line[i].x, line[i].z}, line[i - 1].y, line[i].y});
}

void SegmentIndex::addLine(const std::vector<Vec2>& line) {
  for (size_t i = 1; i < line.size(); ++i) m_segments.push_back({line[i - 1], line[i], 0, 0});
}

int SegmentIndex::cellOf(float v) const {
  // Truncation is the floor for the cells' own range and, clamped, the same cell below it.
  return std::clamp(static_cast<int>((v + m_half) / m_cell), 0, m_cells - 1);
}

void SegmentIndex::build() {
  // Two passes: count each cell's entries, then fill them, segments in order within a cell.
  std::vector<int> count(static_cast<size_t>(m_cells) * m_cells + 1, 0);
  auto each = [&](const Segment& s, auto&& fn) {
    const Vec2 lo = glm::min(s.a, s.b) - Vec2(m_reach), hi = glm::max(s.a, s.b) + Vec2(m_reach);
    // Without this test the clamp in cellOf would list segments far outside the ground in the edge
    // cells.
    if (hi.x < -m_half || hi.y < -m_half || lo.x > m_half || lo.y > m_half) return;
    for (int z = cellOf(lo.y); z <= cellOf(hi.y); ++z)
      for (int x = cellOf(lo.x); x <= cellOf(hi.x); ++x) fn(z * m_cells + x);
  };
  for (const Segment& s : m_segments) each(s, [&](int c) { ++count[static_cast<size_t>(c)]; });
  m_start.assign(count.size(), 0);
  // Running sums: counts 2, 0, 3 give starts 0, 2, 2, 5, so an empty cell has equal start and end.
  for (size_t c = 1; c < count.size(); ++c) m_start[c] = m_start[c - 1] + count[c - 1];
  m_entries.assign(static_cast<size_t>(m_start.back()), 0);
  // A moving copy of the starts; m_start itself must stay intact for nearest().
  std::vector<int> fill(m_start.begin(), m_start.end() - 1);
  m_lowY.assign(count.size() - 1, std::numeric_limits<float>::infinity());
  for (size_t i = 0; i < m_segments.size(); ++i)
    each(m_segments[i], [&](int c) {
      const auto cell = static_cast<size_t>(c);
      m_entries[static_cast<size_t>(fill[cell]++)] = static_cast<int>(i);
      m_lowY[cell] = std::min({m_lowY[cell], m_segments[i].ya, m_segments[i].yb});
    });
}

float SegmentIndex::lowestY(Vec2 p) const { return m_lowY[static_cast<size_t>(cellOf(p.y) * m_cells + cellOf(p.x))]; }

bool SegmentIndex::covers(Vec2 p) const { return p.x >= -m_half && p.y >= -m_half && p.x <= m_half && p.y <= m_half; }

// An empty cell leaves y untouched and sets distance to the largest float. y may also be written
// for a segment beyond the reach, so use it only when the result is true.
bool SegmentIndex::nearest(Vec2 p, float& distance, float* y) const {
  const size_t c = static_cast<size_t>(cellOf(p.y) * m_cells + cellOf(p.x));
  float best = std::numeric_limits<float>::max();
  for (int k = m_start[c]; k < m_start[c + 1]; ++k) {
    const Segment& s = m_segments[static_cast<size_t>(m_entries[static_cast<size_t>(k)])];
    float t = 0;
    const float d = segmentDistance(p, s.a, s.b, &t);
    if (d < best) {
      best = d;
      if (y) *y = s.ya + (s.yb - s.ya) * t;
    }
  }
  distance = best;
  return best <= m_reach;
}

}  // namespace content::levels
