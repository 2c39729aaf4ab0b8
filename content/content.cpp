#include "content/content.h"

namespace content {

void registerScenes(eng::World& world) {
  registerBootScenes(world);
  registerLevelScenes(world);
}

}  // namespace content
