// The progress store: creating, loading, keeping unreadable saves aside, repairing, resetting.
#include "src/data/data_manager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "src/data/data_json.h"
#include "src/data/static_data.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using eng::Json;

// Files in the folder whose names start with `prefix`.
std::vector<std::string> filesStarting(const std::string& dir, const std::string& prefix) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().string());
  return out;
}

class DataManagerTest : public ::testing::Test {
 protected:
  DataManager* startStore(testkit::GameRun& run) {
    return run.world.createObject("DataManager")->addComponent<DataManager>();
  }
  Json storedValue() {
    Json doc = Json::parse(testkit::readFile(dir.file("save.json")));
    return doc[DataManager::key];
  }
  void writeValue(const Json& value) {
    Json doc = Json::object();
    doc[DataManager::key] = value;
    testkit::writeFile(dir.file("save.json"), doc.dump(2));
  }
  Json builtInValue() {
    Data d;
    StaticData::AddStaticData(d);
    return toJson(d);
  }
  testkit::TempDir dir;
  eng::LogCapture log;
};

TEST_F(DataManagerTest, FirstStartCreatesAndSavesTheBuiltInRecord) {
  testkit::GameRun run(dir.path());
  DataManager* store = startStore(run);
  EXPECT_EQ(store->data.totalLevels, 10);
  Data onDisk;
  std::string error;
  ASSERT_TRUE(readData(storedValue(), onDisk, error)) << error;
  EXPECT_EQ(onDisk, store->data);
}

TEST_F(DataManagerTest, LaterStartsReadTheSavedRecordWithoutRedrawingRewards) {
  Data first;
  {
    testkit::GameRun run(dir.path(), 1);
    DataManager* store = startStore(run);
    store->data.totalCoins = 12.5;
    store->data.name = "ACE";
    store->Save();
    store->Save();  // twice: one value, the latest record
    first = store->data;
  }
  testkit::GameRun again(dir.path(), 2);
  DataManager* store = startStore(again);
  EXPECT_EQ(store->data, first);
  const Json doc = Json::parse(testkit::readFile(dir.file("save.json")));
  EXPECT_EQ(doc.size(), 1u);
}

TEST_F(DataManagerTest, AnUnreadableRecordIsKeptAsideAndAFreshOneStarts) {
  Json bad = builtInValue();
  bad["totalCoins"] = "a lot";
  writeValue(bad);
  const std::string original = testkit::readFile(dir.file("save.json"));

  testkit::GameRun run(dir.path());
  DataManager* store = startStore(run);
  EXPECT_EQ(store->data.totalCoins, 0.1599999964237213);
  const auto aside = filesStarting(dir.path(), "save.json.corrupt-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(testkit::readFile(aside[0]), original);  // the player's file, untouched
  EXPECT_TRUE(log.containsPart("totalCoins: expected a number"));
  Data onDisk;
  std::string error;
  EXPECT_TRUE(readData(storedValue(), onDisk, error)) << error;
}

TEST_F(DataManagerTest, ATruncatedFileIsKeptAsideAndAFreshOneStarts) {
  const std::string cut = Json({{DataManager::key, builtInValue()}}).dump().substr(0, 300);
  testkit::writeFile(dir.file("save.json"), cut);
  testkit::GameRun run(dir.path());
  DataManager* store = startStore(run);
  EXPECT_EQ(store->data.totalLevels, 10);
  const auto aside = filesStarting(dir.path(), "save.json.corrupt-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(testkit::readFile(aside[0]), cut);
}

struct Repair {
  const char* name;
  void (*damage)(Json&);
  void (*check)(const Data&);
};

class RepairTest : public DataManagerTest, public ::testing::WithParamInterface<Repair> {};

TEST_P(RepairTest, KeepsTheRecordInBoundsAndACopyOfTheFile) {
  Json value = builtInValue();
  value["totalCoins"] = 3.25;
  value["name"] = "ACE";
  GetParam().damage(value);
  writeValue(value);
  const std::string original = testkit::readFile(dir.file("save.json"));

  testkit::GameRun run(dir.path());
  DataManager* store = startStore(run);
  const Data& d = store->data;
  GetParam().check(d);
  // Everything a later operation indexes is in bounds, and the rest of the record is kept.
  EXPECT_EQ(d.totalLevels, static_cast<int>(d.levels.size()));
  EXPECT_GE(d.currentLevel, 0);
  EXPECT_LT(d.currentLevel, d.totalLevels);
  EXPECT_GE(d.currentVehicleIndex, 0);
  EXPECT_LT(d.currentVehicleIndex, static_cast<int>(d.vehicles.size()));
  EXPECT_EQ(d.name, "ACE");
  EXPECT_TRUE(log.containsPart("repaired the saved progress"));
  const auto copies = filesStarting(dir.path(), "save.json.before-repair-");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(testkit::readFile(copies[0]), original);
  Data onDisk;
  std::string error;
  ASSERT_TRUE(readData(storedValue(), onDisk, error)) << error;
  EXPECT_EQ(onDisk, d);
}

INSTANTIATE_TEST_SUITE_P(Cases, RepairTest,
                         ::testing::Values(Repair{"CurrentLevelPastTheEnd", [](Json& j) { j["currentLevel"] = 12; },
                                                  [](const Data& d) { EXPECT_EQ(d.currentLevel, 9); }},
                                           Repair{"CurrentLevelNegative", [](Json& j) { j["currentLevel"] = -1; },
                                                  [](const Data& d) { EXPECT_EQ(d.currentLevel, 0); }},
                                           Repair{"TotalLevelsWrong", [](Json& j) { j["totalLevels"] = 14; },
                                                  [](const Data& d) { EXPECT_EQ(d.totalLevels, 10); }},
                                           Repair{"FewerLevelsThanTotal",
                                                  [](Json& j) {
                                                    j["levels"].erase(j["levels"].begin() + 5, j["levels"].end());
                                                    j["currentLevel"] = 7;
                                                  },
                                                  [](const Data& d) {
                                                    // The missing levels come back from the table.
                                                    EXPECT_EQ(d.totalLevels, 10);
                                                    EXPECT_EQ(d.levels[9].name, "LEVEL 10");
                                                    EXPECT_EQ(d.currentLevel, 7);
                                                  }},
                                           Repair{"NoLevels", [](Json& j) { j["levels"] = Json::array(); },
                                                  [](const Data& d) { EXPECT_EQ(d.levels.size(), 10u); }},
                                           Repair{"FewerPlanes",
                                                  [](Json& j) {
                                                    j["vehicles"].erase(j["vehicles"].begin() + 2, j["vehicles"].end());
                                                  },
                                                  [](const Data& d) {
                                                    ASSERT_EQ(d.vehicles.size(), 5u);
                                                    EXPECT_EQ(d.vehicles[4].price, 18.7);
                                                    EXPECT_FALSE(d.vehicles[4].isunlocked);
                                                  }},
                                           Repair{"PlaneIndexOutside", [](Json& j) { j["currentVehicleIndex"] = 9; },
                                                  [](const Data& d) { EXPECT_EQ(d.currentVehicleIndex, 0); }},
                                           Repair{"NegativeMoney", [](Json& j) { j["totalCoins"] = -4.0; },
                                                  [](const Data& d) { EXPECT_EQ(d.totalCoins, 0.0); }},
                                           Repair{"NegativePrice", [](Json& j) { j["vehicles"][3]["price"] = -1.0; },
                                                  [](const Data& d) { EXPECT_EQ(d.vehicles[3].price, 14.3); }},
                                           Repair{"NegativeReward", [](Json& j) { j["levels"][2]["reward"] = -2.0; },
                                                  [](const Data& d) { EXPECT_EQ(d.levels[2].reward, 0.0f); }}),
                         [](const ::testing::TestParamInfo<Repair>& i) { return std::string(i.param.name); });

TEST_F(DataManagerTest, ResetStoresAFreshRecordWithNewRewardsAndBootsAgain) {
  testkit::GameRun run(dir.path(), 11);
  run.world.loadScene("Menu");
  run.world.tick(0.016f);
  DataManager* store = startStore(run);
  store->data.totalCoins = 40;
  store->data.currentLevel = 6;
  store->Save();
  const float oldReward = store->data.levels[0].reward;
  eng::random::seed(99);
  store->reset();
  EXPECT_EQ(store->data.currentLevel, 0);
  EXPECT_EQ(store->data.totalCoins, 0.1599999964237213);
  EXPECT_NE(store->data.levels[0].reward, oldReward);
  EXPECT_EQ(storedValue()["currentLevel"], 0);
  EXPECT_EQ(eng::platform::testInfo()->reclaims, 1);
  run.world.tick(0.016f);
  EXPECT_EQ(run.world.activeSceneName(), "Loader");
}

}  // namespace
