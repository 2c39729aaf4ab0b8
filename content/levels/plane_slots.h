// The player's planes in a game-play scene: a container holding all five models in plane-table
// order at the start pose, each fitted with the level-play components (player controller,
// health with its explosion, the held body, the contact watchers); the container shows the one
// the player chose.
#pragma once

#include "engine/core/math.h"

namespace eng {
class World;
class GameObject;
}  // namespace eng

namespace content::levels {

eng::GameObject* buildPlaneContainer(eng::World& w, const eng::Vec3& position, float headingDeg);

// The explosion (particles and sound) that a plane carries and drops where it dies.
eng::GameObject* makeExplosion(eng::World& w, eng::GameObject* plane);

}  // namespace content::levels
