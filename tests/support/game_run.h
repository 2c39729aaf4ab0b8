// One run of the whole game in a test: the platform's test doubles, the data folder pointed at
// a folder of the test's, and a fresh world with every scene of the game registered. Two runs
// one after the other in the same folder are a restart of the game.
//
//   testkit::TempDir dir;
//   {
//     testkit::GameRun run(dir.path());
//     run.boot();                       // "Loader", then 2.5 s of game time: in the menu
//     EXPECT_TRUE(MainMenu::instance->isVisible);
//   }
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/services.h"

namespace testkit {

class GameRun {
 public:
  // Seeds the shared generator so the drawn level rewards are the same each time.
  explicit GameRun(const std::string& dataDir, std::uint64_t seed = 7);

  void boot(double seconds = 2.5);  // loads "Loader" and advances the virtual clock
  void advance(double seconds) { world.advance(seconds); }
  std::string saveFile() const;  // the data folder's save.json

 private:
  eng::platform::ScopedServices m_services;  // before the world: it outlives every manager

 public:
  eng::World world;
};

}  // namespace testkit
