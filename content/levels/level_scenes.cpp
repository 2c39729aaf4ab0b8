// The game-play scenes: "LEVEL 1" ... "LEVEL 10" and "FREE MODE", each built by content code
// from its level number (content/levels/level_world.h).
#include <string>

#include "content/content.h"
#include "content/levels/level_world.h"
#include "engine/core/world.h"

namespace content {

void registerLevelScenes(eng::World& world) {
  for (int n = 1; n <= 10; ++n)
    world.registerScene("LEVEL " + std::to_string(n), [n](eng::World& w) { levels::buildLevelScene(w, n); });
  world.registerScene("FREE MODE", [](eng::World& w) { levels::buildLevelScene(w, 0); });
}

}  // namespace content
