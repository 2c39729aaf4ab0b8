#include "src/data/static_data.h"

#include "engine/core/random.h"
#include "src/data/data_manager.h"

const std::array<StaticData::LevelRow, 10> StaticData::kLevels{{
    {1, "LEVEL 1", 120, 0, 0.25f, 0.75f},
    {2, "LEVEL 2", 120, 0, 0.75f, 1.25f},
    {3, "LEVEL 3", 90, 0, 1.25f, 3.25f},
    {4, "LEVEL 4", 75, 0, 1.25f, 3.75f},
    {5, "LEVEL 5", 110, 0, 2.5f, 5.5f},
    {6, "LEVEL 6", 130, 0, 2.5f, 5.5f},
    {7, "LEVEL 7", 165, 0, 2.5f, 5.5f},
    {8, "LEVEL 8", 195, 0, 2.5f, 5.5f},
    {9, "LEVEL 9", 160, 0, 4.5f, 9.5f},
    {10, "LEVEL 10", 130, 0, 4.5f, 9.5f},
}};

void StaticData::AddStaticData() {
  if (auto* store = DataManager::instance.get()) AddStaticData(store->data);
}

void StaticData::AddStaticData(Data& data) {
  // The single-precision 0.16 widened: 0.1599999964237213, shown as $160K.
  data.totalCoins = static_cast<double>(0.16f);

  for (size_t i = 0; i < kVehiclePrices.size(); ++i) data.vehicles.emplace_back(kVehiclePrices[i], i == 0);

  // Eleven draws from the shared generator, free mode first, then levels 1 to 10.
  const float freeReward = eng::random::range(kFreeModeRewardMin, kFreeModeRewardMax);
  data.freeModeLevel = Level(kFreeModeId, kFreeModeName, 0, 0, freeReward, LevelType::Free);
  for (const LevelRow& row : kLevels) {
    const float reward = eng::random::range(row.rewardMin, row.rewardMax);
    data.levels.emplace_back(row.id, row.name, row.time, row.revivalChances, reward, LevelType::Normal);
  }

  data.currentLevel = 0;
  data.totalLevels = static_cast<std::int32_t>(data.levels.size());
  // The run's target (GAMEPLAY unless the build or the command line chose another), so that a
  // record created on the first run does not undo that choice.
  testMode = startTarget;
}

void StaticData::setStartTarget(TESTMODE mode) {
  startTarget = mode;
  testMode = mode;
}
