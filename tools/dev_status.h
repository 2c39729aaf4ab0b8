// The game's state in a few lines, for the developer overlay (F1) of a windowed run: scene,
// attempt, countdown, gates, the plane's speed and height, money, time scale.
#pragma once

#include <string>

namespace eng {
class World;
}

namespace tools {

std::string gameStatus(eng::World& world);

}  // namespace tools
