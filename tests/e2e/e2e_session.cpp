/*
 * Boots a game on a temporary folder, edits its live record through DataManager's shared instance,
 * and ticks its world until a level has been launched.
 */
#include "tests/e2e/e2e_session.h"

#include "engine/core/save_store.h"
#include "src/data/data_json.h"
#include "src/data/data_manager.h"
#include "tools/level_starter.h"

namespace e2e {

Session::Session(std::uint64_t seed) : m_run(m_dir.path(), seed) { m_run.boot(); }

Data& Session::data() { return DataManager::instance->data; }

std::optional<Data> Session::savedRecord() const {
  eng::SaveStore file(m_dir.file("save.json"));
  const auto value = file.get(DataManager::key);
  if (!value) return std::nullopt;
  Data saved;
  std::string error;
  if (!readData(*value, saved, error)) return std::nullopt;
  return saved;
}

void Session::prepare(int level, int plane) {
  Data& d = data();
  // The record counts levels from zero: level 4 is stored as 3.
  d.currentLevel = level - 1;
  d.currentVehicleIndex = plane;
  DataManager::instance->Save();
}

bool Session::launch(int level, float frameDt) {
  eng::Ref<tools::CommandLineLevelStarter> starter(tools::addLevelStarter(m_run.world, level));
  // The reference turns empty once the starter is gone, which ends the loop early. The limit
  // counts ticks: 1800 are 30 s at 1/60 but 36 s at 0.02.
  for (int i = 0; i < 60 * 30 && starter; ++i) m_run.world.tick(frameDt);
  return !starter;
}

int timeLimit(int level) {
  const Data& d = DataManager::instance->data;
  return d.levels.at(static_cast<size_t>(level - 1)).time;
}

}  // namespace e2e
