// A plane to look at: the same airframe and movable parts as the flown plane (at rest), and
// nothing else. No rigid body, no flight model, no input providers, no control hub, so it can
// neither fly off nor take the camera.
#pragma once

namespace eng {
class World;
class GameObject;
}  // namespace eng

namespace content {

// Plane `index` (clamped) as a display model, centred on its own bounds at the origin,
// nose towards +z. Its root is named after the plane.
eng::GameObject* makeDisplayPlane(eng::World& world, int index);

}  // namespace content
