// The ground of a level: rolling hills framed by mountains, a river, on some levels a coast,
// roads with their bridges, and a valley kept open under the course so that no hill stands in
// a gate's way and the plane starts with room to fly.
//
// Heights live on a square grid (kCell metres) that is built once per level; the terrain mesh
// and its collider are the same triangles (cells split along alternating diagonals), so what
// is drawn is what kills. surfaceHeight() reads those triangles, for placing things on them.
#pragma once

#include <cstdint>
#include <vector>

#include "content/levels/segment_index.h"
#include "engine/core/math.h"

namespace content::levels {

struct CourseDesign;

struct Road {
  std::vector<eng::Vec3> points;  // centre line every ~40 m, at the road surface's height
  float width = 12;
};

struct Bridge {
  eng::Vec3 center{0.0f};     // middle of the deck
  eng::Vec2 direction{0, 1};  // along the road, on the ground
  float length = 200;
  float deckHeight = 10;
};

struct LandscapeStyle {
  std::uint32_t seed = 1;
  float hills = 120;      // height of the rolling hills, metres
  float riverAngle = 0;   // degrees: the way the river runs
  float riverOffset = 0;  // metres from the map's centre
  bool coast = false;     // the sea on one side
  float coastAngle = 0;   // degrees: the side the sea lies on
  int towns = 4;
  int forests = 14;
};

class Landscape {
 public:
  static constexpr float kHalfSize = 5600;  // the ground covers -kHalfSize..kHalfSize in x and z
  static constexpr float kCell = 80;
  static constexpr int kCells = static_cast<int>(2 * kHalfSize / kCell);  // 140
  static constexpr float kWaterLevel = 0;
  static constexpr float kCorridorClearance = 70;  // ground at least this far below the course

  // How the ground is found: Fast keeps each noise layer's last lattice cell, skips the course's
  // ceiling where the ground lies below anything the nearby course could cut it to, and places
  // bridges with the river's index; Plain works everything out in full at every point (the same
  // ground, roads and bridges, for tests to compare).
  enum class HeightSearch { Fast, Plain };
  Landscape(const LandscapeStyle& style, const CourseDesign& course, HeightSearch search = HeightSearch::Fast);
  // The same with the course's ideal line already flown: idealLine(course, kLineStep).
  static constexpr float kLineStep = 80;
  Landscape(const LandscapeStyle& style, const CourseDesign& course, std::vector<eng::Vec3> idealLine,
            HeightSearch search = HeightSearch::Fast);

  const LandscapeStyle& style() const { return m_style; }
  float gridHeight(int ix, int iz) const {
    return m_h[static_cast<size_t>(iz) * (kCells + 1) + static_cast<size_t>(ix)];
  }
  eng::Vec3 gridPoint(int ix, int iz) const {
    return {-kHalfSize + ix * kCell, gridHeight(ix, iz), -kHalfSize + iz * kCell};
  }
  float surfaceHeight(float x, float z) const;  // on the triangles; outside the grid: its edge
  eng::Vec3 surfaceNormal(float x, float z) const;

  const std::vector<eng::Vec2>& river() const { return m_river; }  // centre line (x, z)
  float riverHalfWidth() const { return 45; }
  float riverDistance(float x, float z) const;
  const std::vector<Road>& roads() const { return m_roads; }
  float roadDistance(float x, float z) const;
  // Whether riverDistance / roadDistance(x, z) < d, the same answer found faster: only the
  // segments indexed near the point are measured while d is within the index's reach.
  bool riverWithin(float x, float z, float d) const;
  bool roadWithin(float x, float z, float d) const;
  const std::vector<Bridge>& bridges() const { return m_bridges; }
  // The highest the ground (or anything standing on it) may reach here and keep the course clear.
  float ceiling(float x, float z) const;

 private:
  static constexpr int kOctaves = 6;  // the noise layers of natural()
  float natural(float x, float z) const;
  template <class Noise>
  float natural(float x, float z, Noise&& noise) const;  // noise(octave, x, z, seed) as valueNoise
  void buildRiver();
  void buildRoads(HeightSearch search);
  void buildHeights(HeightSearch search);

  LandscapeStyle m_style;
  SegmentIndex m_riverIndex, m_roadIndex;  // the river's and the roads' segments, by place
  std::vector<eng::Vec3> m_line;           // the course's ideal line, start first
  float m_coastSin, m_coastCos;            // of the side the sea lies on
  std::vector<float> m_h;
  std::vector<eng::Vec2> m_river;
  std::vector<Road> m_roads;
  std::vector<Bridge> m_bridges;
};

// Distance on the ground from p to a polyline, and to a line of 3D points (their x, z).
float distanceToPolyline(const std::vector<eng::Vec2>& line, eng::Vec2 p);
float distanceToLine(const std::vector<eng::Vec3>& line, eng::Vec2 p, float* yAtClosest = nullptr);

}  // namespace content::levels
