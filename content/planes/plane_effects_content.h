// The engine and flight effects of a plane, on the mounts below its "Effects" object: the
// afterburner glow in each nozzle, the damage smoke, a vapour trail at each wingtip and the
// landing gear (three legs whose hinges an animator folds up into the belly).
#pragma once

#include "content/planes/plane_design.h"
#include "content/planes/plane_model.h"

namespace eng {
class World;
class GameObject;
}  // namespace eng

namespace content {

void addPlaneEffects(eng::World& w, eng::GameObject* effects, const PlaneDesign& s, const PlaneGeometry& g);

}  // namespace content
