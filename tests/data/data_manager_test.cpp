// The progress store: creating, loading, keeping unreadable saves aside, repairing, resetting.
#include "src/data/data_manager.h"

#include <gtest/gtest.h>

#include <climits>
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
  // The order of a directory listing is unspecified, so callers first assert that there is exactly
  // one match before they use element 0. The paths returned include the folder and can be read
  // directly.
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().string());
  return out;
}

// Tests arrange a save.json on disk, start a store on it, and compare the record in memory with
// what the file then holds. The file helpers go round the store, so they show what is really
// written.
class DataManagerTest : public ::testing::Test {
 protected:
  // The store has loaded, repaired or created its record by the time this returns, so tests read
  // its data at once without ticking the world. The log capture must already exist by then, which
  // the fixture's members ensure.
  DataManager* startStore(testkit::GameRun& run) {
    return run.world.createObject("DataManager")->addComponent<DataManager>();
  }
  // Parses the file afresh at each call and returns only the value under the store's key, so it
  // reflects the latest save and not the record in memory.
  Json storedValue() {
    Json doc = Json::parse(testkit::readFile(dir.file("save.json")));
    return doc[DataManager::key];
  }
  // Replaces the whole file with a document that has this one key. Call it before startStore,
  // which reads the file as it starts.
  void writeValue(const Json& value) {
    Json doc = Json::object();
    doc[DataManager::key] = value;
    testkit::writeFile(dir.file("save.json"), doc.dump(2));
  }
  // Rewards are drawn at random when the tables are filled, so two calls can give different
  // values. Tests take one value, alter it and write that.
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
  // Reading back through readData, and then comparing whole records, shows that the saved form
  // loses nothing, the random rewards included.
  ASSERT_TRUE(readData(storedValue(), onDisk, error)) << error;
  EXPECT_EQ(onDisk, store->data);
}

TEST_F(DataManagerTest, LaterStartsReadTheSavedRecordWithoutRedrawingRewards) {
  Data first;
  {
    // The two runs get different seeds on purpose: if the second start drew rewards again, they
    // would differ and the comparison of the records would fail.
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
  // Saving twice leaves one top-level key, so a save replaces the earlier value and does not add
  // to it.
  EXPECT_EQ(doc.size(), 1u);
}

TEST_F(DataManagerTest, AnUnreadableRecordIsKeptAsideAndAFreshOneStarts) {
  Json bad = builtInValue();
  // A value of the wrong type makes the record unreadable as a whole, so it is replaced and not
  // repaired. A number that is merely out of range goes the other way, through the repair cases
  // below.
  bad["totalCoins"] = "a lot";
  writeValue(bad);
  // Taken before the store starts, because the start moves this file aside and writes a new one in
  // its place.
  const std::string original = testkit::readFile(dir.file("save.json"));

  testkit::GameRun run(dir.path());
  DataManager* store = startStore(run);
  // This is the starting balance from the built-in tables, so nothing of the damaged record was
  // carried over.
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
  // Keeping the first 300 characters cuts the document off before its closing braces, so the text
  // itself no longer parses. The case above was valid JSON with a wrong field.
  const std::string cut = Json({{DataManager::key, builtInValue()}}).dump().substr(0, 300);
  testkit::writeFile(dir.file("save.json"), cut);
  testkit::GameRun run(dir.path());
  DataManager* store = startStore(run);
  EXPECT_EQ(store->data.totalLevels, 10);
  const auto aside = filesStarting(dir.path(), "save.json.corrupt-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(testkit::readFile(aside[0]), cut);
}

// One repair case: damage edits a sound record before it is written, and check looks at what the
// store made of it. Both are plain function pointers, so the lambdas given for them cannot capture
// anything.
struct Repair {
  const char* name;
  void (*damage)(Json&);
  void (*check)(const Data&);
};

class RepairTest : public DataManagerTest, public ::testing::WithParamInterface<Repair> {};

// Common to all repair cases: the record is readable but holds a value the game cannot use. The
// store must correct that value, keep the rest, save the result and leave a copy of the file as it
// was.
TEST_P(RepairTest, KeepsTheRecordInBoundsAndACopyOfTheFile) {
  Json value = builtInValue();
  // Coins and name are set to values the tables do not give, so a store that simply started afresh
  // would be noticed. Damage runs afterwards and may overwrite the coins, as NegativeMoney does.
  value["totalCoins"] = 3.25;
  value["name"] = "ACE";
  GetParam().damage(value);
  writeValue(value);
  const std::string original = testkit::readFile(dir.file("save.json"));

  testkit::GameRun run(dir.path());
  DataManager* store = startStore(run);
  const Data& d = store->data;
  // Runs the case's own check first; the checks after it hold for every case, whatever was
  // damaged.
  GetParam().check(d);
  // Everything a later operation indexes is in bounds, and the rest of the record is kept.
  EXPECT_EQ(d.totalLevels, static_cast<int>(d.levels.size()));
  EXPECT_GE(d.currentLevel, 0);
  EXPECT_LT(d.currentLevel, d.totalLevels);
  EXPECT_GE(d.currentVehicleIndex, 0);
  EXPECT_LT(d.currentVehicleIndex, static_cast<int>(d.vehicles.size()));
  // No case in this table may damage the name, since this line expects it unchanged. Name repairs
  // have their own test below.
  EXPECT_EQ(d.name, "ACE");
  EXPECT_TRUE(log.containsPart("repaired the saved progress"));
  const auto copies = filesStarting(dir.path(), "save.json.before-repair-");
  ASSERT_EQ(copies.size(), 1u);
  // The copy is compared byte for byte with the file as written, so it must be made before the
  // repaired record is saved.
  EXPECT_EQ(testkit::readFile(copies[0]), original);
  Data onDisk;
  std::string error;
  ASSERT_TRUE(readData(storedValue(), onDisk, error)) << error;
  // The repair is saved during the start itself, so the next start would read a sound record.
  EXPECT_EQ(onDisk, d);
}

// An index past the end goes to the last level (12 becomes 9) and a negative one to 0. A plane or
// avatar index outside its list goes back to 0, and table values such as price, time or level name
// come back from the built-in tables.
INSTANTIATE_TEST_SUITE_P(
    Cases, RepairTest,
    ::testing::Values(Repair{"CurrentLevelPastTheEnd", [](Json& j) { j["currentLevel"] = 12; },
                             [](const Data& d) { EXPECT_EQ(d.currentLevel, 9); }},
                      Repair{"CurrentLevelNegative", [](Json& j) { j["currentLevel"] = -1; },
                             [](const Data& d) { EXPECT_EQ(d.currentLevel, 0); }},
                      Repair{"TotalLevelsWrong", [](Json& j) { j["totalLevels"] = 14; },
                             [](const Data& d) { EXPECT_EQ(d.totalLevels, 10); }},
                      Repair{"FewerLevelsThanTotal",
                             [](Json& j) {
                               // Leaves five levels and a current level of 7, which is valid only
                               // once the list is full again. The levels must therefore be
                               // restored before the index is checked; in the other order 7 would
                               // be cut down to 4.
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
                             [](Json& j) { j["vehicles"].erase(j["vehicles"].begin() + 2, j["vehicles"].end()); },
                             [](const Data& d) {
                               // Two planes are left in the file, and the three missing ones come
                               // back from the table with their prices and still locked, so a
                               // repair gives no plane away.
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
                             [](const Data& d) { EXPECT_EQ(d.levels[2].reward, 0.0f); }},
                      // Values that read but that the game cannot use.
                      Repair{"LevelTimeOverflowsTheCountdown", [](Json& j) { j["levels"][0]["time"] = INT_MAX; },
                             [](const Data& d) { EXPECT_EQ(d.levels[0].time, 120); }},
                      Repair{"LevelTimeZero", [](Json& j) { j["levels"][6]["time"] = 0; },
                             [](const Data& d) { EXPECT_EQ(d.levels[6].time, 165); }},
                      Repair{"LevelNamedAfterTheBootScene", [](Json& j) { j["levels"][1]["name"] = "Loader"; },
                             [](const Data& d) { EXPECT_EQ(d.levels[1].name, "LEVEL 2"); }},
                      Repair{"LevelWithoutAName", [](Json& j) { j["levels"][2]["name"] = ""; },
                             [](const Data& d) { EXPECT_EQ(d.levels[2].name, "LEVEL 3"); }},
                      Repair{"LevelNamingNoScene", [](Json& j) { j["levels"][3]["name"] = "LEVEL 99"; },
                             [](const Data& d) { EXPECT_EQ(d.levels[3].name, "LEVEL 4"); }},
                      Repair{"LevelOfTypeFree", [](Json& j) { j["levels"][4]["type"] = 1; },
                             [](const Data& d) { EXPECT_EQ(d.levels[4].type, LevelType::Normal); }},
                      Repair{"LevelIdOutOfPlace", [](Json& j) { j["levels"][5]["id"] = 3; },
                             [](const Data& d) { EXPECT_EQ(d.levels[5].id, 6); }},
                      Repair{"MoreLevelsThanScenes",
                             [](Json& j) {
                               // The eleventh entry has a fitting id and name and differs from a
                               // real level only in having no place in the table of ten. It is
                               // dropped, and the current level, which pointed at it, moves from
                               // 10 to 9.
                               j["levels"].push_back(j["levels"][9]);
                               j["levels"][10]["id"] = 11;
                               j["levels"][10]["name"] = "LEVEL 11";
                               j["currentLevel"] = 10;
                             },
                             [](const Data& d) {
                               EXPECT_EQ(d.levels.size(), 10u);
                               EXPECT_EQ(d.currentLevel, 9);
                             }},
                      Repair{"FreeModeNotFree",
                             [](Json& j) {
                               // Three fields are wrong at once, and all of them must come back,
                               // not only the first one found.
                               j["freeModeLevel"]["type"] = 0;
                               j["freeModeLevel"]["name"] = "LEVEL 1";
                               j["freeModeLevel"]["time"] = 60;
                             },
                             [](const Data& d) {
                               EXPECT_EQ(d.freeModeLevel.type, LevelType::Free);
                               EXPECT_EQ(d.freeModeLevel.name, "FREE MODE");
                               EXPECT_EQ(d.freeModeLevel.time, 0);
                             }},
                      Repair{"AttemptLevelNamingNoLevel", [](Json& j) { j["tempLevel"]["id"] = 55; },
                             [](const Data& d) { EXPECT_EQ(d.tempLevel, d.levels[0]); }},
                      Repair{"AttemptLevelWithAnotherScene",
                             [](Json& j) {
                               // The id still names level 3, so the repair takes that level from
                               // the list. In the case before, id 55 matches nothing and the first
                               // level is used instead.
                               j["tempLevel"] = j["levels"][2];
                               j["tempLevel"]["name"] = "Menu";
                             },
                             [](const Data& d) { EXPECT_EQ(d.tempLevel, d.levels[2]); }},
                      Repair{"ControlTypeUnknown", [](Json& j) { j["controlType"] = 7; },
                             [](const Data& d) { EXPECT_EQ(d.controlType, ControlType::Touch); }},
                      Repair{"AvatarPastTheSheet", [](Json& j) { j["avatarIndex"] = 8; },
                             [](const Data& d) { EXPECT_EQ(d.avatarIndex, 0); }},
                      Repair{"AvatarNegative", [](Json& j) { j["avatarIndex"] = -1; },
                             [](const Data& d) { EXPECT_EQ(d.avatarIndex, 0); }},
                      Repair{"ColourOutsideZeroToOne", [](Json& j) { j["uiData"]["gameYellowFade"]["a"] = 3.0; },
                             [](const Data& d) { EXPECT_EQ(d.uiData.gameYellowFade, UIData::kGameYellowFade); }}),
    [](const ::testing::TestParamInfo<Repair>& i) { return std::string(i.param.name); });

// The profile name as the name entry could have typed it.
class NameRepairTest : public DataManagerTest,
                       public ::testing::WithParamInterface<std::pair<std::string, std::string>> {};

// Each pair holds the stored name and the name expected after loading. The corrected name must
// reach the file too, and the log line must say which field was repaired.
TEST_P(NameRepairTest, DropsControlCharactersAndKeepsTheEntrysLength) {
  Json value = builtInValue();
  value["name"] = GetParam().first;
  writeValue(value);
  testkit::GameRun run(dir.path());
  EXPECT_EQ(startStore(run)->data.name, GetParam().second);
  EXPECT_TRUE(log.containsPart("repaired the saved progress: name "));
  EXPECT_EQ(storedValue()["name"], GetParam().second);
}

// Only the control characters themselves go: in the first case bytes 01 and 1b are removed while
// the printable "[2J" after them stays. The accented case has thirteen two-byte characters and
// keeps twelve, which is 24 bytes. The last string is built with an explicit length of 5, so that
// its zero byte is part of the name and does not end it.
INSTANTIATE_TEST_SUITE_P(
    Cases, NameRepairTest,
    ::testing::Values(std::pair<std::string, std::string>{"AC\x01\x1b[2JE", "AC[2JE"},
                      std::pair<std::string, std::string>{"TAB\tNEW\nLINE", "TABNEWLINE"},
                      std::pair<std::string, std::string>{std::string(300000, 'A'), std::string(12, 'A')},
                      // Twelve characters, not twelve bytes.
                      std::pair<std::string, std::string>{"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
                                                          "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
                                                          "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
                                                          "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
                                                          "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
                                                          "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"},
                      std::pair<std::string, std::string>{std::string("NUL\0X", 5), "NULX"}));

// The counterpart of the repair cases: unusual but valid values must pass untouched. The name has
// nine characters, two of them outside ASCII, 7 is the last avatar index accepted, and 6000 is a
// long level time that is still allowed.
TEST_F(DataManagerTest, ASoundRecordWithAnyNameWithinTheRulesIsLeftAlone) {
  Json value = builtInValue();
  value["name"] = "Jos\xc3\xa9 \xe2\x9c\x88 12";
  value["levels"][3]["time"] = 6000;
  value["avatarIndex"] = 7;
  writeValue(value);
  testkit::GameRun run(dir.path());
  EXPECT_EQ(startStore(run)->data.name, "Jos\xc3\xa9 \xe2\x9c\x88 12");
  EXPECT_FALSE(log.containsPart("repaired"));
  // The copy belongs to a repair, so a start that changes nothing must not leave one behind.
  EXPECT_TRUE(filesStarting(dir.path(), "save.json.before-repair-").empty());
}

TEST_F(DataManagerTest, ResetStoresAFreshRecordWithNewRewardsAndBootsAgain) {
  testkit::GameRun run(dir.path(), 11);
  run.world.loadScene("Menu");
  // Gives the scene change a tick to take effect, so the run is in Menu and the later return to
  // Loader is a real change.
  run.world.tick(0.016f);
  DataManager* store = startStore(run);
  store->data.totalCoins = 40;
  store->data.currentLevel = 6;
  store->Save();
  // Kept before the reset, which overwrites the record that store->data refers to.
  const float oldReward = store->data.levels[0].reward;
  // Reseeding makes the new draw repeatable and different from the one made under seed 11, so the
  // comparison of rewards below does not depend on luck.
  eng::random::seed(99);
  store->reset();
  EXPECT_EQ(store->data.currentLevel, 0);
  EXPECT_EQ(store->data.totalCoins, 0.1599999964237213);
  EXPECT_NE(store->data.levels[0].reward, oldReward);
  // Read from the file: the reset has to save by itself, as the level 6 saved above would
  // otherwise return at the next start.
  EXPECT_EQ(storedValue()["currentLevel"], 0);
  EXPECT_EQ(eng::platform::testInfo()->reclaims, 1);
  // The active scene is read only after another tick, which lets the scene change asked for by the
  // reset happen.
  run.world.tick(0.016f);
  EXPECT_EQ(run.world.activeSceneName(), "Loader");
}

}  // namespace
