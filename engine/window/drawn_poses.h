// Drawn poses: physics steps at 50 Hz, the display at 60 Hz or more. For the time of one
// picture, every interpolating rigid body that is drawn (a renderer on it or below it) is put
// at the blend of its last two step poses, and every camera not moved since the last step
// (one moved in fixedUpdate, like the follow camera) at the blend of its own two; then all of
// them go back exactly where the game and physics left them, so nothing but the picture sees
// the blend. The blend is world.fixedStepFraction() (0 = the step before the last, 1 = the last).
#pragma once

namespace eng {
class World;

namespace window {

class DrawnPoses {
 public:
  explicit DrawnPoses(World& world);  // applies
  ~DrawnPoses();                      // restores
  DrawnPoses(const DrawnPoses&) = delete;
  DrawnPoses& operator=(const DrawnPoses&) = delete;
};

}  // namespace window
}  // namespace eng
