// Everything the designers author, reached by the executable and the tests through here.
#pragma once

namespace eng {
class World;
}

namespace content {

// Registers every scene of the game: "Loader" first (the boot scene), then "Menu", the level
// scenes, "FREE MODE" and "Stub Test".
void registerScenes(eng::World& world);

void registerBootScenes(eng::World& world);     // "Loader", "Menu" (content/boot)
void registerLevelScenes(eng::World& world);    // "LEVEL 1" ... "LEVEL 10", "FREE MODE" (content/levels)
void registerStubTestScene(eng::World& world);  // "Stub Test" (content/screens/services)

}  // namespace content
