// The race against the best run on the in-level screen: the split-time pill beside the first
// notification slot, "NEW BEST" on the level-complete card, and the ghost plane's model.
#pragma once

namespace eng {
class GameObject;
}

namespace content {

// Adds GhostRace to `root` (the game manager's always-active root); the split pill goes on the
// in-level screen `screen`, the "NEW BEST" line on the level-complete card `completeCard`.
void addGhostRace(eng::GameObject* root, eng::GameObject* screen, eng::GameObject* completeCard);

}  // namespace content
