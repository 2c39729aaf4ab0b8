// Where the menu scene's camera stands and where plane selection shows its models: the two
// builders (the menu scene and the plane-selection screen) share these numbers, so the plane
// is always in front of the camera, in the open middle of the screen, above the name, figures
// and buttons along the bottom.
//
// The camera looks slightly up, so the horizon sits low and the plane is seen against the sky;
// the models turn about an axis leaned towards the camera, so the player still sees their tops.
#pragma once

#include "engine/core/math.h"

namespace content::menus::stage {

inline constexpr eng::Vec3 kModelCentre{0.0f, 0.0f, 0.0f};  // the display models turn here
inline constexpr float kFieldOfView = 36.0f;                // vertical, degrees
inline constexpr float kDistance = 25.0f;                   // camera to the models' centre
inline constexpr float kCameraPitch = -3.5f;                // degrees; negative looks up: the horizon below the middle
inline constexpr float kModelElevation = 5.5f;              // the models' centre seen this many degrees above level
inline constexpr float kLean = -18.0f;                      // the turning axis leans this far towards the camera
inline constexpr float kShownLength = 17.0f;                // every model is scaled to this length, metres
inline constexpr float kStartYaw = 215.0f;                  // each model first shows its nose and left side

}  // namespace content::menus::stage
