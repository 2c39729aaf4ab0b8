// Where the menu scene's camera stands and where plane selection shows its models: the two
// builders (the menu scene and the plane-selection screen) share these numbers, so the plane
// is always in front of the camera, in the open middle of the screen, above the price and
// figures along the bottom.
#pragma once

#include "engine/core/math.h"

namespace content::menus::stage {

inline constexpr eng::Vec3 kModelCentre{0.0f, 0.0f, 0.0f};  // the display models turn here
inline constexpr float kFieldOfView = 36.0f;                // vertical, degrees
inline constexpr float kDistance = 30.0f;                   // camera to the models' centre
inline constexpr float kElevation = 13.0f;                  // degrees above the models
inline constexpr float kAimBelow = 3.2f;  // the camera aims this far below the centre: the model sits high
inline constexpr float kStartYaw = 215.0f;  // each model first shows its nose, left side and top

}  // namespace content::menus::stage
