// The progress record, the built-in tables and the progression rule.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/analytics.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "src/data/data.h"
#include "src/data/data_json.h"
#include "src/data/data_manager.h"
#include "src/data/save_facility.h"
#include "src/data/static_data.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"

namespace {

// Pins the defaults that hold before AddStaticData runs. Lists are empty and counts zero, while
// flags, colours and rates already have their working values.
TEST(DataRecordTest, FreshRecordIsEmptyUntilTheTablesFillIt) {
  Data d;
  EXPECT_EQ(d.totalCoins, 0.0);
  EXPECT_TRUE(d.vehicles.empty());
  EXPECT_TRUE(d.levels.empty());
  EXPECT_EQ(d.totalLevels, 0);
  EXPECT_EQ(d.coinsPerSecond, 1.0);
  EXPECT_EQ(d.lockedMachineIndex, 3);
  EXPECT_TRUE(d.uiData.soundFlag && d.uiData.musicFlag);
  EXPECT_FLOAT_EQ(d.uiData.gameYellow.r, 0.967f);
  EXPECT_FLOAT_EQ(d.uiData.gameYellowFade.a, 0.5f);

  // A plane is unlocked and free unless told otherwise, so the locked state of the later planes
  // has to come from the tables.
  const Vehicle free;
  EXPECT_TRUE(free.isunlocked);
  EXPECT_EQ(free.price, 0.0);
}

TEST(DataRecordTest, NewInstallationStartsWithTheBuiltInTables) {
  Data d;
  StaticData::AddStaticData(d);
  EXPECT_EQ(d.totalCoins, 0.1599999964237213);
  ASSERT_EQ(d.vehicles.size(), 5u);
  EXPECT_TRUE(d.vehicles[0].isunlocked);
  const double prices[] = {0, 6.25, 10.75, 14.3, 18.7};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(d.vehicles[i].price, prices[i]);
    // Only the first plane, the one priced 0, starts unlocked.
    EXPECT_EQ(d.vehicles[i].isunlocked, i == 0);
  }
  ASSERT_EQ(d.levels.size(), 10u);
  EXPECT_EQ(d.totalLevels, 10);
  EXPECT_EQ(d.currentLevel, 0);
  EXPECT_EQ(d.currentVehicleIndex, 0);
  const int times[] = {120, 120, 90, 75, 110, 130, 165, 195, 160, 130};
  for (int i = 0; i < 10; ++i) {
    // Ids and names count from 1 while the list and currentLevel count from 0, so index 3 is the
    // level with id 4.
    EXPECT_EQ(d.levels[i].id, i + 1);
    EXPECT_EQ(d.levels[i].name, "LEVEL " + std::to_string(i + 1));
    EXPECT_EQ(d.levels[i].time, times[i]);
    EXPECT_EQ(d.levels[i].revivalChances, 0);
    EXPECT_EQ(d.levels[i].type, LevelType::Normal);
  }
  EXPECT_EQ(d.freeModeLevel.id, 999);
  EXPECT_EQ(d.freeModeLevel.name, "FREE MODE");
  EXPECT_EQ(d.freeModeLevel.time, 0);
  EXPECT_EQ(d.freeModeLevel.type, LevelType::Free);
  EXPECT_EQ(StaticData::testMode, TESTMODE::GAMEPLAY);
  EXPECT_EQ(StaticData::iapPacks[2], 8.0f);
}

TEST(DataRecordTest, RewardsStayInsideTheirRangesAndDifferBetweenInstallations) {
  // Collects the first level's reward from each seed; a set keeps equal values once, so its size
  // is the number of different draws.
  std::set<float> firstRewards;
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    // The seed must be set before the tables are filled, because that is when the rewards are
    // drawn.
    eng::random::seed(seed);
    Data d;
    StaticData::AddStaticData(d);
    EXPECT_GE(d.freeModeLevel.reward, 0.01f);
    EXPECT_LE(d.freeModeLevel.reward, 0.02f);
    for (size_t i = 0; i < 10; ++i) {
      EXPECT_GE(d.levels[i].reward, StaticData::kLevels[i].rewardMin) << i;
      EXPECT_LE(d.levels[i].reward, StaticData::kLevels[i].rewardMax) << i;
    }
    firstRewards.insert(d.levels[0].reward);
  }
  // Asks for more than 150 different values out of 200 and not for all of them, as separate seeds
  // may happen to draw the same float.
  EXPECT_GT(firstRewards.size(), 150u);
}

TEST(DataRecordTest, ProgressPercentageRoundsUpInSinglePrecision) {
  struct Case {
    int current, total, percent;
  };
  // One of three is 33.3 and rounds up to 34. Three of ten gives 31, not 30: 0.3 as a float is
  // slightly above 0.3, times 100 it lands just over 30, and rounding up takes it to the next
  // whole number. Computing in double would change this result.
  for (const Case c : {Case{0, 10, 0}, Case{5, 10, 50}, Case{1, 3, 34}, Case{3, 10, 31}}) {
    Data d;
    d.currentLevel = c.current;
    d.totalLevels = c.total;
    EXPECT_EQ(d.getProgressPercentage(), c.percent) << c.current << " of " << c.total;
  }
}

TEST(DataRecordTest, NeighbourLevelsStopAtTheEnds) {
  Data d;
  StaticData::AddStaticData(d);
  EXPECT_FALSE(d.isPreviousLevel());
  // At either end the neighbour is the current level itself, so callers get a usable level and
  // must ask isPreviousLevel or isNextLevel to learn whether there is another.
  EXPECT_EQ(d.getPreviousLevel().id, 1);
  EXPECT_EQ(d.getNextLevel().id, 2);
  d.currentLevel = 9;
  EXPECT_FALSE(d.isNextLevel());
  EXPECT_EQ(d.getNextLevel().id, 10);
  EXPECT_EQ(d.getPreviousLevel().id, 9);

  eng::LogCapture log;
  EXPECT_EQ(d.getLevelAt(3).id, 4);
  EXPECT_TRUE(log.contains("getLevelAt=3"));
  // Index 10 is one past the last of the ten levels.
  EXPECT_EQ(d.getLevelAt(10).id, 0);  // outside the list: an empty level, and an error line
  EXPECT_TRUE(log.containsPart("outside"));
}

// The progression rule on a live store, so that its saves reach the file.
class LevelUpTest : public ::testing::Test {
 protected:
  // The pointer leads into the store's own record, so levelUp works on the data that the store
  // saves.
  void SetUp() override {
    DataManager* store = run.world.createObject("DataManager")->addComponent<DataManager>();
    d = &store->data;
  }
  // Opens a second store on the same file, so the result comes from disk and not from the record
  // the test has just changed.
  Data saved() {
    eng::SaveStore again(run.saveFile());
    Data out;
    std::string error;
    EXPECT_TRUE(readData(*again.get(DataManager::key), out, error)) << error;
    return out;
  }
  testkit::TempDir dir;
  testkit::GameRun run{dir.path()};
  Data* d = nullptr;
};

TEST_F(LevelUpTest, CompletingTheCurrentLevelPaysUnlocksAndSaves) {
  eng::LogCapture log;
  const double before = d->totalCoins;
  d->tempLevel = d->getLevelAt(0);
  d->levelUp();
  EXPECT_TRUE(log.contains("levelUp"));
  // The reward is a float and the balance a double. Widening it in the same way as the sum allows
  // an exact comparison.
  EXPECT_EQ(d->totalCoins, before + static_cast<double>(d->levels[0].reward));
  EXPECT_EQ(d->currentLevel, 1);
  // With level index 0 completed, currentLevel becomes 1 and tempLevel index 2.
  EXPECT_EQ(d->tempLevel, d->levels[2]);  // the level after the newly unlocked one
  const Data onDisk = saved();
  EXPECT_EQ(onDisk.currentLevel, 1);
  EXPECT_EQ(onDisk.totalCoins, d->totalCoins);
}

TEST_F(LevelUpTest, ReplayingAnEarlierLevelOnlyPays) {
  d->currentLevel = 5;
  // The attempted level, index 1, lies below the current one, 5. It pays its reward, but neither
  // currentLevel nor tempLevel moves.
  d->tempLevel = d->levels[1];
  const double before = d->totalCoins;
  d->levelUp();
  EXPECT_EQ(d->totalCoins, before + static_cast<double>(d->levels[1].reward));
  EXPECT_EQ(d->currentLevel, 5);
  EXPECT_EQ(d->tempLevel, d->levels[1]);
  EXPECT_EQ(saved().totalCoins, d->totalCoins);
}

TEST_F(LevelUpTest, FreeModePaysItsSmallRewardAndUnlocksNothing) {
  d->tempLevel = d->freeModeLevel;
  d->levelUp();
  EXPECT_EQ(d->currentLevel, 0);
  // Money is coins times a million, so the starting 0.16 coins are 160000 and a reward of 0.01 to
  // 0.02 adds 10000 to 20000. The limits are one unit wider on both sides to absorb rounding.
  EXPECT_GE(d->totalMoney() - 160000.0, 9999.0);
  EXPECT_LE(d->totalMoney() - 160000.0, 20001.0);
}

TEST_F(LevelUpTest, TheLastLevelPaysEveryTimeAndReportsAllComplete) {
  d->currentLevel = 9;
  d->currentVehicleIndex = 2;
  // The balance and the reward of 0.5 are exact in binary, so the sums are too: 3.0 coins are
  // reported as 3000000, and after the second call 3.5 as 3500000.
  d->totalCoins = 2.5;
  d->levels[9].reward = 0.5f;
  d->tempLevel = d->levels[9];
  d->levelUp();
  EXPECT_EQ(d->currentLevel, 9);
  EXPECT_TRUE(eng::analytics::sent("Data::levelUp() -- All levels complete, Cash = 3000000, Vehicle = 2"));
  // A repeat without setting tempLevel again still pays, so finishing the last level leaves the
  // attempted level where it was.
  d->levelUp();
  EXPECT_EQ(d->currentLevel, 9);
  EXPECT_TRUE(eng::analytics::sent("Data::levelUp() -- All levels complete, Cash = 3500000, Vehicle = 2"));
  EXPECT_EQ(saved().totalCoins, 3.5);
}

}  // namespace
