/*
 * Registers the game's scenes group by group, boot scenes first.
 */
#include "content/content.h"

namespace content {

void registerScenes(eng::World& world) {
  registerBootScenes(world);
  registerLevelScenes(world);
  registerStubTestScene(world);
}

}  // namespace content
