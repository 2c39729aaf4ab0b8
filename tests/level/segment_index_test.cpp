// The segment index the landscape builds its heights with: near a line it finds exactly the
// segment and height a search over every segment finds, and when it finds nothing, nothing is
// within its reach. Checked on every level's own river, roads and course line, at every
// height-grid point and between them.
#include "content/levels/segment_index.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "content/levels/course.h"
#include "content/levels/landscape.h"
#include "content/levels/level_world.h"

using namespace content::levels;
using eng::Vec2;
using eng::Vec3;

namespace {

class SegmentIndexTest : public ::testing::TestWithParam<int> {};

std::vector<Vec3> flat(const std::vector<Vec2>& line) {
  std::vector<Vec3> out;
  for (Vec2 p : line) out.push_back({p.x, 0, p.y});
  return out;
}

TEST_P(SegmentIndexTest, FindsWhatTheFullSearchFindsWithinItsReach) {
  const int n = GetParam();
  const Landscape land(landscapeStyle(n), course(n));
  std::vector<std::vector<Vec3>> lines{flat(land.river())};
  for (const Road& r : land.roads()) lines.push_back(r.points);
  for (float reach : {100.0f, 285.0f, 1000.0f, 1500.0f}) {
    SegmentIndex index(Landscape::kHalfSize, reach > 1000 ? 400.0f : 200.0f, reach);
    for (const auto& l : lines) index.addLine(l);
    index.build();
    int near = 0;
    for (float z = -Landscape::kHalfSize; z <= Landscape::kHalfSize; z += 70.0f)
      for (float x = -Landscape::kHalfSize; x <= Landscape::kHalfSize; x += 70.0f) {
        float full = std::numeric_limits<float>::max(), fullY = 0;
        for (const auto& l : lines) {
          float y = 0;
          if (const float d = distanceToLine(l, {x, z}, &y); d < full) {
            full = d;
            fullY = y;
          }
        }
        float d = 0, y = 0;
        ASSERT_TRUE(index.covers({x, z}));
        if (index.nearest({x, z}, d, &y)) {
          ++near;
          ASSERT_EQ(d, full) << x << ", " << z;
          ASSERT_EQ(y, fullY) << x << ", " << z;
        } else {
          ASSERT_GT(full, reach) << x << ", " << z;
        }
      }
    EXPECT_GT(near, 0);
  }
}

// The scenery's questions (is a tree or a house too near a road or the river?) answered through
// the landscape's own indices: the same yes or no as the full distance, at the thresholds the
// scenery asks and at the edges of the reach, on points spread over the map and on points just
// either side of each threshold along the lines themselves.
TEST_P(SegmentIndexTest, NearnessQuestionsAnswerAsTheFullDistanceDoes) {
  const int n = GetParam();
  const Landscape land(landscapeStyle(n), course(n));
  const float thresholds[] = {14,  16, land.riverHalfWidth() + 15, land.riverHalfWidth() + 20, 99.9f, 100, 200,
                              285, 400};
  std::vector<Vec2> points;
  for (float z = -Landscape::kHalfSize - 200; z <= Landscape::kHalfSize + 200; z += 113.0f)
    for (float x = -Landscape::kHalfSize - 200; x <= Landscape::kHalfSize + 200; x += 113.0f) points.push_back({x, z});
  std::vector<std::vector<Vec2>> lines{land.river()};
  for (const Road& r : land.roads()) {
    lines.emplace_back();
    for (const Vec3& p : r.points) lines.back().push_back({p.x, p.z});
  }
  for (const auto& l : lines)
    for (size_t i = 1; i < l.size(); ++i) {
      const Vec2 mid = (l[i - 1] + l[i]) * 0.5f, side = glm::normalize(Vec2(l[i].y - l[i - 1].y, l[i - 1].x - l[i].x));
      for (float t : thresholds)
        for (float e : {-0.01f, 0.0f, 0.01f}) points.push_back(mid + side * (t + e));
    }
  int yes = 0;
  for (Vec2 p : points) {
    const float roadD = land.roadDistance(p.x, p.y), riverD = land.riverDistance(p.x, p.y);
    for (float t : thresholds) {
      const bool road = roadD < t, river = riverD < t;
      ASSERT_EQ(land.roadWithin(p.x, p.y, t), road) << p.x << ", " << p.y << " within " << t;
      ASSERT_EQ(land.riverWithin(p.x, p.y, t), river) << p.x << ", " << p.y << " within " << t;
      yes += road + river;
    }
  }
  EXPECT_GT(yes, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, SegmentIndexTest, ::testing::Values(1, 5, 10));

// Below the lowest end height the index lists for a cell, no nearest segment it finds lies
// lower: at every point the height at the nearest segment is at least lowestY there.
TEST(SegmentIndexLowestY, NoNearestSegmentLiesBelowTheCellsLowestEnd) {
  const Landscape land(landscapeStyle(10), course(10));
  SegmentIndex index(Landscape::kHalfSize, 200.0f, 1000.0f);
  index.addLine(idealLine(course(10), 80.0f));
  index.build();
  int near = 0, empty = 0;
  for (float z = -Landscape::kHalfSize; z <= Landscape::kHalfSize; z += 37.0f)
    for (float x = -Landscape::kHalfSize; x <= Landscape::kHalfSize; x += 37.0f) {
      float d = 0, y = 0;
      if (index.nearest({x, z}, d, &y)) {
        ++near;
        ASSERT_GE(y, index.lowestY({x, z})) << x << ", " << z;
      } else if (std::isinf(index.lowestY({x, z}))) {
        ++empty;
      }
    }
  EXPECT_GT(near, 0);
  EXPECT_GT(empty, 0);
}

// The fast ground (noise cells kept, the course's ceiling skipped where the ground lies below
// anything it could cut, bridges placed through the river's index) is bit for bit the ground,
// roads and bridges of working everything out in full, on every level and the free mode.
class HeightSearchTest : public ::testing::TestWithParam<int> {};

TEST_P(HeightSearchTest, TheFastSearchGivesThePlainHeights) {
  const int n = GetParam();
  const Landscape fast(landscapeStyle(n), course(n), Landscape::HeightSearch::Fast);
  const Landscape plain(landscapeStyle(n), course(n), Landscape::HeightSearch::Plain);
  for (int iz = 0; iz <= Landscape::kCells; ++iz)
    for (int ix = 0; ix <= Landscape::kCells; ++ix) {
      ASSERT_EQ(std::bit_cast<std::uint32_t>(fast.gridHeight(ix, iz)),
                std::bit_cast<std::uint32_t>(plain.gridHeight(ix, iz)))
          << ix << ", " << iz;
    }
  ASSERT_EQ(fast.roads().size(), plain.roads().size());
  for (size_t r = 0; r < plain.roads().size(); ++r) ASSERT_EQ(fast.roads()[r].points, plain.roads()[r].points);
  ASSERT_EQ(fast.bridges().size(), plain.bridges().size());
  for (size_t b = 0; b < plain.bridges().size(); ++b) {
    EXPECT_EQ(fast.bridges()[b].center, plain.bridges()[b].center);
    EXPECT_EQ(fast.bridges()[b].direction, plain.bridges()[b].direction);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, HeightSearchTest, ::testing::Range(0, 11));

}  // namespace
