#include "content/levels/landscape.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/levels/course.h"
#include "content/levels/segment_index.h"
#include "content/levels/world_rng.h"

namespace content::levels {

using eng::Vec2;
using eng::Vec3;

namespace {

// noise(octave, x, z, seed) is valueNoise; each octave of the ground is asked by its own number.
template <class Noise>
float fbm(float x, float z, std::uint32_t seed, Noise& noise) {
  return 0.55f * noise(0, x / 1600, z / 1600, seed) + 0.30f * noise(1, x / 700, z / 700, seed + 11) +
         0.15f * noise(2, x / 300, z / 300, seed + 23);
}

float plainNoise(int, float x, float z, std::uint32_t seed) { return valueNoise(x, z, seed); }

}  // namespace

float distanceToPolyline(const std::vector<Vec2>& line, Vec2 p) {
  float best = std::numeric_limits<float>::max();
  for (size_t i = 1; i < line.size(); ++i) best = std::min(best, segmentDistance(p, line[i - 1], line[i]));
  if (line.size() == 1) best = glm::length(p - line[0]);
  return best;
}

float distanceToLine(const std::vector<Vec3>& line, Vec2 p, float* yAtClosest) {
  float best = std::numeric_limits<float>::max();
  for (size_t i = 1; i < line.size(); ++i) {
    float t = 0;
    const float d = segmentDistance(p, {line[i - 1].x, line[i - 1].z}, {line[i].x, line[i].z}, &t);
    if (d < best) {
      best = d;
      if (yAtClosest) *yAtClosest = line[i - 1].y + (line[i].y - line[i - 1].y) * t;
    }
  }
  return best;
}

namespace {
constexpr float kIndexCell = 200;
constexpr float kRoadReach = 100.0f;  // a road's flattened strip (90 m), and some
}  // namespace

Landscape::Landscape(const LandscapeStyle& style, const CourseDesign& course, HeightSearch search)
    : Landscape(style, course, idealLine(course, kLineStep), search) {}

Landscape::Landscape(const LandscapeStyle& style, const CourseDesign& course, std::vector<Vec3> line,
                     HeightSearch search)
    : m_style(style),
      m_riverIndex(kHalfSize, kIndexCell, riverHalfWidth() + 240.0f),  // the valley's reach, and some
      m_roadIndex(kHalfSize, kIndexCell, kRoadReach),
      m_line(std::move(line)),
      m_coastSin(std::sin(style.coastAngle * eng::math::kDeg2Rad)),
      m_coastCos(std::cos(style.coastAngle * eng::math::kDeg2Rad)) {
  // The run ahead of the start is kept open too (level 1 drifts along it during its tutorial).
  m_line.insert(m_line.begin(), course.start - headingVector(course.startHeading) * 300.0f);
  buildRiver();
  buildRoads(search);
  buildHeights(search);
  // Roads sit on the finished ground, bridges on their decks.
  for (Road& r : m_roads)
    for (Vec3& p : r.points) {
      p.y = surfaceHeight(p.x, p.z) + 0.5f;
      for (const Bridge& b : m_bridges)
        if (glm::length(Vec2(p.x, p.z) - Vec2(b.center.x, b.center.z)) < b.length * 0.5f) p.y = b.deckHeight + 0.6f;
    }
}

float Landscape::natural(float x, float z) const { return natural(x, z, plainNoise); }

template <class Noise>
float Landscape::natural(float x, float z, Noise&& noise) const {
  const std::uint32_t seed = m_style.seed;
  float h = 18.0f + m_style.hills * (0.5f + 0.5f * fbm(x, z, seed, noise));
  // Farmland: broad flat stretches between the hills.
  // Where a weight below is 0 its layer is not asked for: h plus 0 times anything finite is h.
  const float plains = smoothstep(0.05f, -0.35f, noise(3, x / 2600, z / 2600, seed + 101));
  if (plains > 0) h = h + (14.0f + 6.0f * noise(4, x / 500, z / 500, seed + 7) - h) * plains * 0.85f;
  // Mountains frame the world.
  const float rim = smoothstep(3900.0f, 5400.0f, std::max(std::fabs(x), std::fabs(z)));
  if (rim > 0) h += rim * (260.0f + 160.0f * noise(5, x / 900, z / 900, seed + 31));
  if (m_style.coast) {
    const float s = x * m_coastSin + z * m_coastCos - 2500.0f;  // positive: out to sea
    h += (-28.0f - h) * smoothstep(-350.0f, 250.0f, s) * (1.0f - rim);
  }
  return h;
}

void Landscape::buildRiver() {
  WorldRng rng(m_style.seed * 7 + 3);
  const float a = m_style.riverAngle * eng::math::kDeg2Rad;
  const Vec2 dir{std::sin(a), std::cos(a)}, perp{dir.y, -dir.x};
  const float phase = rng.range(0.0f, 6.28f), amp = rng.range(250.0f, 450.0f);
  for (float s = -kHalfSize * 1.1f; s <= kHalfSize * 1.1f; s += 100.0f)
    m_river.push_back(
        dir * s + perp * (m_style.riverOffset + amp * std::sin(s / 900.0f + phase) + 120.0f * std::sin(s / 340.0f)));
  m_riverIndex.addLine(m_river);
  m_riverIndex.build();
}

float Landscape::riverDistance(float x, float z) const { return distanceToPolyline(m_river, {x, z}); }

void Landscape::buildRoads(HeightSearch search) {
  WorldRng rng(m_style.seed * 13 + 5);
  // Two roads: one across the river (with its bridge), one along the valley.
  const float angles[2] = {m_style.riverAngle + 90.0f + rng.range(-20.0f, 20.0f),
                           m_style.riverAngle + rng.range(-15.0f, 15.0f)};
  const float offsets[2] = {rng.range(-1200.0f, 1200.0f), m_style.riverOffset + rng.range(900.0f, 1400.0f)};
  for (int k = 0; k < 2; ++k) {
    const float a = angles[k] * eng::math::kDeg2Rad;
    const Vec2 dir{std::sin(a), std::cos(a)}, perp{dir.y, -dir.x};
    const float phase = rng.range(0.0f, 6.28f);
    Road road;
    for (float s = -3900.0f; s <= 3900.0f; s += 40.0f) {
      const Vec2 p = dir * s + perp * (offsets[k] + 160.0f * std::sin(s / 700.0f + phase));
      const bool dry = natural(p.x, p.y) > 3.0f;
      if (!dry) {  // roads end at the sea; a road cut in two keeps its longer part
        if (road.points.size() > 20) break;
        road.points.clear();
        continue;
      }
      road.points.push_back({p.x, 0.0f, p.y});
    }
    if (road.points.size() > 20) m_roads.push_back(std::move(road));
  }
  // Road heights: the ground smoothed along the road, never below the banks, decks over rivers.
  for (Road& r : m_roads) {
    const size_t n = r.points.size();
    // Fast: the distance to the river where it is within the index's reach (the same as the
    // full search there), else infinity: a bridge needs it under riverHalfWidth() + 10 and only
    // compares it with its neighbours', which past the reach are farther either way.
    std::vector<float> raw(n), river(n);
    for (size_t i = 0; i < n; ++i) {
      raw[i] = natural(r.points[i].x, r.points[i].z);
      const Vec2 p{r.points[i].x, r.points[i].z};
      if (search == HeightSearch::Plain || !m_riverIndex.covers(p))
        river[i] = riverDistance(p.x, p.y);
      else if (!m_riverIndex.nearest(p, river[i]))
        river[i] = std::numeric_limits<float>::infinity();
    }
    for (size_t i = 0; i < n; ++i) {
      float sum = 0;
      int count = 0;
      for (size_t j = i >= 4 ? i - 4 : 0; j < std::min(n, i + 5); ++j, ++count) sum += raw[j];
      r.points[i].y = std::max(4.0f, sum / static_cast<float>(count));
    }
    for (size_t i = 1; i + 1 < n; ++i)
      if (river[i] < riverHalfWidth() + 10 && river[i] <= river[i - 1] && river[i] <= river[i + 1]) {
        Bridge b;
        b.center = {r.points[i].x, 14.0f, r.points[i].z};
        const Vec3 d = r.points[i + 1] - r.points[i - 1];
        b.direction = glm::normalize(Vec2(d.x, d.z));
        b.length = 2 * (riverHalfWidth() + 70);
        b.deckHeight = 14.0f;
        m_bridges.push_back(b);
      }
    // Ramps up to each deck.
    for (const Bridge& b : m_bridges)
      for (Vec3& p : r.points) {
        const float d = glm::length(Vec2(p.x, p.z) - Vec2(b.center.x, b.center.z));
        const float k = smoothstep(b.length * 0.5f + 160.0f, b.length * 0.5f, d);
        p.y = p.y + (b.deckHeight - p.y) * k;
      }
  }
}

float Landscape::roadDistance(float x, float z) const {
  float best = std::numeric_limits<float>::max();
  for (const Road& r : m_roads) best = std::min(best, distanceToLine(r.points, {x, z}));
  return best;
}

// Within the index's reach and cover, the nearest indexed segment is the nearest of all (every
// segment that close is listed in the point's cell), measured by the same function: the same
// distance as the full search, so the same answer.
static bool within(const SegmentIndex& index, float x, float z, float d, float (*full)(const Landscape&, float, float),
                   const Landscape& land) {
  const Vec2 p{x, z};
  if (d > index.reach() || !index.covers(p)) return full(land, x, z) < d;
  float nearest = 0;
  return index.nearest(p, nearest) && nearest < d;
}

bool Landscape::riverWithin(float x, float z, float d) const {
  return within(
      m_riverIndex, x, z, d, [](const Landscape& l, float px, float pz) { return l.riverDistance(px, pz); }, *this);
}

bool Landscape::roadWithin(float x, float z, float d) const {
  return within(
      m_roadIndex, x, z, d, [](const Landscape& l, float px, float pz) { return l.roadDistance(px, pz); }, *this);
}

float Landscape::ceiling(float x, float z) const {
  float y = 0;
  const float d = distanceToLine(m_line, {x, z}, &y);
  return y - kCorridorClearance + std::max(0.0f, d - 260.0f) * 0.55f;
}

void Landscape::buildHeights(HeightSearch search) {
  // The river, the roads and the course shape the ground only near them (the river's valley
  // within riverHalfWidth() + 230 m, a road's strip within 90 m; the course's ceiling rises with
  // the distance from it), so each height point measures only the segments indexed near it.
  // Any reach of the course's index gives the same ground (past it the ceiling is at least
  // ceilingBeyondReach, below which nothing is cut, and higher ground asks the full search);
  // 1000 m over 200 m cells measures the fewest segments in all.
  const float riverReach = m_riverIndex.reach(), lineReach = 1000.0f;
  SegmentIndex& rivers = m_riverIndex;
  SegmentIndex& roads = m_roadIndex;  // kept: the scenery asks for the roads' nearness later
  SegmentIndex line(kHalfSize, kIndexCell, lineReach);
  for (const Road& r : m_roads) roads.addLine(r.points);  // the river's was built with it
  line.addLine(m_line);
  roads.build();
  line.build();
  float lowestLine = std::numeric_limits<float>::max();
  for (const Vec3& p : m_line) lowestLine = std::min(lowestLine, p.y);
  // Beyond lineReach the ceiling is at least this high: ground below it is never cut.
  const float ceilingBeyondReach = lowestLine - kCorridorClearance + (lineReach - 260.0f) * 0.55f;

  // The grid walks each row across the noise lattices, whose cells span several points: each
  // octave keeps its last cell's corners (Plain hashes them at every point).
  LatticeNoise octaves[kOctaves];
  const auto rowNoise = [&](int k, float x, float z, std::uint32_t s) { return octaves[k](x, z, s); };
  m_h.assign(static_cast<size_t>(kCells + 1) * (kCells + 1), 0.0f);
  for (int iz = 0; iz <= kCells; ++iz)
    for (int ix = 0; ix <= kCells; ++ix) {
      const float x = -kHalfSize + ix * kCell, z = -kHalfSize + iz * kCell;
      float h = search == HeightSearch::Fast ? natural(x, z, rowNoise) : natural(x, z);
      // The river's valley and bed.
      float dr = 0;
      if (!rivers.nearest({x, z}, dr)) dr = riverReach;  // past every threshold below
      const float bed = -10.0f;
      if (h > bed) h = bed + (h - bed) * smoothstep(riverHalfWidth() * 0.6f, riverHalfWidth() + 230.0f, dr);
      if (dr > riverHalfWidth() && h < 2.5f && h > -2.0f) h = 2.5f;  // dry banks
      // Roads flatten their strip (the river itself is bridged, not filled).
      float roadY = 0;
      float dRoad = 0;
      if (!roads.nearest({x, z}, dRoad, &roadY)) dRoad = std::numeric_limits<float>::max();
      if (dr > riverHalfWidth() + 20) {
        const float k = smoothstep(90.0f, 20.0f, dRoad);
        h = h + (std::min(roadY, h + 30.0f) - h) * k;
      }
      // The course's ceiling never lies under the lowest end of the course segments listed
      // here (less the clearance, and a metre for rounding), nor under ceilingBeyondReach where
      // none is near: ground at or below both stays as it is, without measuring.
      const bool belowAnyCeiling = search == HeightSearch::Fast && h <= ceilingBeyondReach &&
                                   h <= line.lowestY({x, z}) - kCorridorClearance - 1.0f;
      if (float lineY = 0, dLine = 0; !belowAnyCeiling) {
        if (line.nearest({x, z}, dLine, &lineY))
          h = std::min(h, lineY - kCorridorClearance + std::max(0.0f, dLine - 260.0f) * 0.55f);
        else if (h > ceilingBeyondReach)
          h = std::min(h, ceiling(x, z));
      }
      m_h[static_cast<size_t>(iz) * (kCells + 1) + static_cast<size_t>(ix)] = std::max(h, -30.0f);
    }
}

float Landscape::surfaceHeight(float x, float z) const {
  const float gx = std::clamp((x + kHalfSize) / kCell, 0.0f, static_cast<float>(kCells) - 1e-3f);
  const float gz = std::clamp((z + kHalfSize) / kCell, 0.0f, static_cast<float>(kCells) - 1e-3f);
  const int ix = static_cast<int>(gx), iz = static_cast<int>(gz);
  const float tx = gx - ix, tz = gz - iz;
  const float h00 = gridHeight(ix, iz), h10 = gridHeight(ix + 1, iz), h01 = gridHeight(ix, iz + 1),
              h11 = gridHeight(ix + 1, iz + 1);
  // Cells alternate their diagonal like a chequer board, as the mesh's do: even cells are split
  // from (0,0) to (1,1), odd ones from (1,0) to (0,1).
  if (((ix + iz) & 1) == 0) {
    if (tx >= tz) return h00 + (h10 - h00) * tx + (h11 - h10) * tz;
    return h00 + (h11 - h01) * tx + (h01 - h00) * tz;
  }
  if (tx + tz <= 1) return h00 + (h10 - h00) * tx + (h01 - h00) * tz;
  return h11 + (h01 - h11) * (1 - tx) + (h10 - h11) * (1 - tz);
}

Vec3 Landscape::surfaceNormal(float x, float z) const {
  const float e = 2.0f;
  const float hx = surfaceHeight(x + e, z) - surfaceHeight(x - e, z);
  const float hz = surfaceHeight(x, z + e) - surfaceHeight(x, z - e);
  return glm::normalize(Vec3(-hx, 2 * e, -hz));
}

}  // namespace content::levels
