// The level scenes. (Filled in with the level worlds.)
#include "content/content.h"
#include "engine/core/world.h"

namespace content {

void registerLevelScenes(eng::World& /*world*/) {}

}  // namespace content
