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

}  // namespace hud
