// Starts the level that --level asked for, once the boot sequence has reached the menu — the
// same launch as level selection's, so the flag and the screen cannot drift apart. Lives in the
// kept set and removes itself after asking.
#pragma once

#include "engine/core/component.h"

namespace tools {

class CommandLineLevelStarter : public eng::Component {
 public:
  int level = 1;  // 1..10, or 0 for the free mode
  bool asked = false;
  void update() override;
};

// Adds the starter to the world (kept across scene loads).
CommandLineLevelStarter* addLevelStarter(eng::World& world, int level);

}  // namespace tools
