// Builds one plane's game objects from its design and flight envelope: model and movable parts, colliders, rigid
// body, flight model, animation, input providers and hub, camera anchors and effect mounts.
// The hierarchy and its names are described in planes.h.
#pragma once

#include "content/planes/plane_design.h"
#include "src/flight/flight_envelope.h"

namespace eng {
class World;
class GameObject;
}  // namespace eng

namespace content {

eng::GameObject* assemblePlane(eng::World& world, const PlaneDesign& design,
                               const Korvane::FighterGame::FlightEnvelope& envelope);

}  // namespace content
