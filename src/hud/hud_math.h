// The cockpit HUD's geometry, apart from the widgets it moves: heading, tape and ladder.
#pragma once

#include "engine/core/math.h"

namespace hud {

// Compass bearing of a nose direction, 0 up to (not including) 360, measured from the world
// forward axis towards the world right axis. A vertical nose has no horizontal part and reads 0.
float heading(const eng::Vec3& forward);

// Tape position of the mark for `bearing` degrees at heading h: with `perDegree` 0.25 the
// compass spans 90 units and every mark lies in (-45, 45]; a mark moves left as the plane
// turns right.
float tapeMarkX(float bearing, float h, float perDegree);

// Pitch ladder strip displacement: 0 in level flight, -full with the nose straight up,
// +full straight down.
float ladderOffset(const eng::Vec3& forward, float oneDegree, float full);

// The flight-path marker's point on a camera-space canvas, in canvas units from its centre: the
// direction `dir` (the travel direction in the plane's frame, used as a world direction) laid
// out `sensitivity` world units from the canvas centre, which lies `planeDistance` along the
// camera's axis, then projected through the camera onto the canvas plane. `toView` turns world
// directions into the camera's view space; `canvasHeight` is the canvas's height in units and
// `fovDegrees` the camera's vertical field of view. Worked out in view space, so it neither
// depends on where the camera sits nor loses digits to it.
eng::Vec2 flightPathMarkerPoint(const eng::Vec3& dir, const eng::Quat& toView, float planeDistance, float sensitivity,
                                float fovDegrees, float canvasHeight);

}  // namespace hud
