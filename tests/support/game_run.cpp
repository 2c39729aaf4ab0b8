/*
 * Resets the state that runs in one process share (data folder, random generator, analytics)
 * before registering the scenes, so a run does not inherit it from the one before.
 */
#include "tests/support/game_run.h"

#include "content/content.h"
#include "engine/core/analytics.h"
#include "engine/core/paths.h"
#include "engine/core/random.h"

namespace testkit {

GameRun::GameRun(const std::string& dataDir, std::uint64_t seed) {
  eng::paths::setDataDir(dataDir);
  eng::random::seed(seed);
  eng::analytics::clear();
  content::registerScenes(world);
}

void GameRun::boot(double seconds) {
  world.loadScene("Loader");
  world.advance(seconds);
}

std::string GameRun::saveFile() const { return eng::paths::dataFile("save.json"); }

}  // namespace testkit
