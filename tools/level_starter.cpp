#include "tools/level_starter.h"

#include "engine/core/world.h"
#include "src/menus/level_thumb_panel.h"

namespace tools {

void CommandLineLevelStarter::update() {
  // The boot scene ends by loading "Menu"; a frame later its screens are up and the managers
  // exist, which is what the launch needs.
  if (asked || world().activeSceneName() != "Menu" || world().sceneLoadPending()) return;
  asked = true;
  startLevelFromCommandLine(level);
  world().destroy(&gameObject());
}

CommandLineLevelStarter* addLevelStarter(eng::World& world, int level) {
  eng::GameObject* go = world.createObject("CommandLineLevelStarter");
  world.dontDestroyOnLoad(go);
  auto* s = go->addComponent<CommandLineLevelStarter>();
  s->level = level;
  return s;
}

}  // namespace tools
