// A whole game-play scene: the world of one level (or of the free mode) with its course, the
// player's planes, the flight screens, the notifications, the listener and the play area.
//
// What each level gets, by number: the landscape style (seed, hills, river, coast, towns,
// forests), the course (content/levels/course.h), and its obstacles: radio masts beside gates
// from level 4, mines on the roads from level 3, mines around gates from level 5 and between
// gates from level 7. Everything is drawn from the level's own seed, so a level is the same
// every time it loads.
#pragma once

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
struct LandscapeStyle;
LandscapeStyle landscapeStyle(int levelNumber);  // 0 = free mode
Obstacles placeObstacles(int levelNumber, const CourseDesign& course, const Landscape& land);

void buildLevelScene(eng::World& w, int levelNumber);  // 1..10; 0 = free mode

}  // namespace content::levels
