// A whole game-play scene: the world of one level (or of the free mode) with its course, the
// player's planes, the flight screens, the notifications, the listener and the play area.
//
// What each level gets, by number: the landscape style (seed, hills, river, coast, towns,
// forests), the course (content/levels/course.h), and its obstacles: radio masts beside gates
// from level 4, mines on the roads from level 3, mines around gates from level 5 and between
// gates from level 7. Everything is drawn from the level's own seed, so a level is the same
// every time it loads.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/math.h"

namespace eng {
class World;
}

namespace content::levels {

constexpr float kPlayAreaHalfSize = 5000;  // the play-area volume: x and z
constexpr float kPlayAreaTop = 1800;

struct Obstacles {
  std::vector<eng::Vec3> mastBases;
  std::vector<float> mastHeights;
  std::vector<eng::Vec3> mines;
};

class Landscape;
struct CourseDesign;
struct GatePose;
struct LandscapeStyle;
LandscapeStyle landscapeStyle(int levelNumber);  // 0 = free mode
Obstacles placeObstacles(int levelNumber, const CourseDesign& course, const Landscape& land);
// The same with the course already flown: its gatePoses and its idealLine every
// kObstacleLineStep metres.
constexpr float kObstacleLineStep = 10;
Obstacles placeObstacles(int levelNumber, const CourseDesign& course, const Landscape& land,
                         const std::vector<GatePose>& gates, const std::vector<eng::Vec3>& line);

// The distance from p to a line of points (in 3D, every segment measured); 1e9 for a line of
// fewer than two points.
float distanceToPath(const std::vector<eng::Vec3>& line, const eng::Vec3& p);

// distanceToPath for many points along one long line: its segments in runs, each run's box
// known, and a run measured only when its box comes within a metre of the nearest segment so
// far. The smallest of the same distances: the same answer. The line must outlive it.
class PathDistance {
 public:
  explicit PathDistance(const std::vector<eng::Vec3>& line);
  float operator()(const eng::Vec3& p) const;

 private:
  static constexpr size_t kRun = 24;
  struct Run {
    size_t first, last;  // the run's first and last point
    eng::Vec3 lo, hi;
  };
  const std::vector<eng::Vec3>& m_line;
  std::vector<Run> m_runs;
};

void buildLevelScene(eng::World& w, int levelNumber);  // 1..10; 0 = free mode

}  // namespace content::levels
