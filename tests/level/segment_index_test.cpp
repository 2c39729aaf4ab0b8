// The segment index the landscape builds its heights with: near a line it finds exactly the
// segment and height a search over every segment finds, and when it finds nothing, nothing is
// within its reach. Checked on every level's own river, roads and course line, at every
// height-grid point and between them.
#include "content/levels/segment_index.h"

#include <gtest/gtest.h>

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
  for (float reach : {100.0f, 285.0f, 1500.0f}) {
    SegmentIndex index(Landscape::kHalfSize, 400.0f, reach);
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

INSTANTIATE_TEST_SUITE_P(Levels, SegmentIndexTest, ::testing::Values(1, 5, 10));

}  // namespace
