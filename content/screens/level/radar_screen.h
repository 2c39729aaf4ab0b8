// The radar and the gate pointer of a game-play scene, each on its own canvas.
#pragma once

namespace eng {
class World;
class GameObject;
}  // namespace eng

namespace content {

// "Radar": the Radar component with its canvas (top right, under the gate counter, mirroring the
// legend on the left) and the RadarDisplay drawing it; off until the attempt switches it on.
eng::GameObject* makeRadar(eng::World& w);
// "Gate Pointer": the arrow that points to the current gate when it is off the screen.
eng::GameObject* makeGatePointer(eng::World& w);

}  // namespace content
