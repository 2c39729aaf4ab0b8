// Which segments of a few ground lines (river, roads, the course) come within `reach` of a
// point: a coarse grid over the ground, each cell listing the segments whose box, grown by the
// reach, overlaps it. The landscape asks for the nearest segment at every height-grid point;
// beyond the reach the answer no longer changes the ground, so only the cell's few segments
// are measured instead of every segment of every line.
#pragma once

#include <vector>

#include "engine/core/math.h"

namespace content::levels {

// Distance on the ground from p to the segment a..b; t (if given) the fraction along it of the
// closest point.
float segmentDistance(eng::Vec2 p, eng::Vec2 a, eng::Vec2 b, float* t = nullptr);

class SegmentIndex {
 public:
  // Covers -halfSize..halfSize in x and z with square cells of `cell` metres.
  SegmentIndex(float halfSize, float cell, float reach);

  // Adds every segment of a line (x, z; y is carried along for the height at the closest
  // point). Segments keep the order they were added in.
  void addLine(const std::vector<eng::Vec3>& line);
  void addLine(const std::vector<eng::Vec2>& line);
  void build();  // after the last addLine

  bool covers(eng::Vec2 p) const;
  // The distance to the nearest segment within the reach of p (the first in order on a tie)
  // and the height there; false when none is within it (p must be covered).
  bool nearest(eng::Vec2 p, float& distance, float* y = nullptr) const;

  float reach() const { return m_reach; }
  // The lowest end height (y) of the segments listed in p's cell: no segment nearest p within
  // the reach lies lower. +infinity when none is listed.
  float lowestY(eng::Vec2 p) const;

 private:
  struct Segment {
    eng::Vec2 a, b;
    float ya, yb;
  };
  int cellOf(float v) const;

  float m_half, m_cell, m_reach;
  int m_cells;
  std::vector<Segment> m_segments;
  std::vector<int> m_start;  // per cell: its first entry in m_entries; one more at the end
  std::vector<int> m_entries;
  std::vector<float> m_lowY;  // per cell: lowestY
};

}  // namespace content::levels
