// What `zindrel --headless --data-dir DIR --run-for 3` does, through the world: boot to the
// menu and leave the fresh record in DIR/save.json.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/services.h"
#include "src/data/data_json.h"
#include "src/data/data_manager.h"
#include "src/menus/main_menu.h"
#include "tests/support/temp_dir.h"
#include "tools/cli_options.h"
#include "tools/game_runner.h"

namespace {

TEST(HeadlessRunTest, BootsToTheMenuAndSavesTheFreshRecord) {
  testkit::TempDir dir;
  eng::LogCapture log;
  const auto parsed = tools::parseCli({"--headless", "--data-dir", dir.path(), "--run-for", "3"});
  // Stops the test on a parse error, because runFor is dereferenced below and must hold a value.
  ASSERT_TRUE(parsed.error.empty()) << parsed.error;
  eng::platform::ScopedServices services;
  eng::World world;
  tools::bootWorld(world, parsed.options);
  // Three seconds outlast the nineteen boot steps of a tenth of a second each, about 1.9 s in all.
  world.advance(*parsed.options.runFor, parsed.options.frameDt);

  EXPECT_EQ(world.activeSceneName(), "Menu");
  ASSERT_TRUE(MainMenu::instance);
  EXPECT_TRUE(MainMenu::instance->isVisible);

  // The world is still alive here, so the record must have been written while the game ran and not
  // as it shut down.
  eng::SaveStore file(dir.file("save.json"));
  const auto value = file.get(DataManager::key);
  ASSERT_TRUE(value);
  Data saved;
  std::string error;
  ASSERT_TRUE(readData(*value, saved, error)) << error;
  // Exact equality is intended: the number must come through writing and reading JSON without any
  // rounding.
  EXPECT_EQ(saved.totalCoins, 0.1599999964237213);
  EXPECT_EQ(saved.totalLevels, 10);
  EXPECT_EQ(saved.vehicles.size(), 5u);
  EXPECT_EQ(saved.currentLevel, 0);
}

}  // namespace
