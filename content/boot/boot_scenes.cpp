// The boot scene and the menu scene. (Filled in with the boot sequence.)
#include "content/content.h"
#include "engine/core/world.h"

namespace content {

void registerBootScenes(eng::World& world) {
  world.registerScene("Loader", [](eng::World& w) { w.createObject("Loader"); });
  world.registerScene("Menu", [](eng::World& w) { w.createObject("Menu"); });
}

}  // namespace content
