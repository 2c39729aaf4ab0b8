// The built-in content a new player starts with, the money packs and the build's start-up
// target. AddStaticData runs once per installation (and after a reset), when the progress
// store creates a record; afterwards the tables live only in the saved record, so the level
// rewards drawn here stay fixed for the installation's lifetime.
#pragma once

#include <array>
#include <cstdint>

#include "src/data/data.h"
#include "src/data/enums.h"

// The start-up target chosen when the game is built (CMake option ZINDREL_TEST_MODE).
#if defined(ZINDREL_TEST_MODE_STUB_TEST)
inline constexpr TESTMODE kBuildTestMode = TESTMODE::STUB_TEST;
#elif defined(ZINDREL_TEST_MODE_TEST_BED)
inline constexpr TESTMODE kBuildTestMode = TESTMODE::TEST_BED;
#else
inline constexpr TESTMODE kBuildTestMode = TESTMODE::GAMEPLAY;
#endif

class StaticData {
 public:
  static inline TESTMODE testMode = kBuildTestMode;  // read by the boot sequence

  // The start-up target this run was asked for: the build's, or the one given at run time
  // (--test-mode). A record created on the first run restores testMode to it, so that
  // creating the record does not undo the choice.
  static inline TESTMODE startTarget = kBuildTestMode;
  static void setStartTarget(TESTMODE mode);  // sets both

  // Money of the purchasable packs 1..6, in millions ($2M ... $50M).
  static constexpr std::array<float, 6> iapPacks{2.0f, 4.0f, 8.0f, 16.0f, 32.0f, 50.0f};

  // Fills the live record of the progress store; does not save (the store saves right after).
  static void AddStaticData();
  static void AddStaticData(Data& data);

  // The built-in plane prices, by plane index (record units).
  static constexpr std::array<double, 5> kVehiclePrices{0.0, 6.25, 10.75, 14.3, 18.7};

  // One row of the level table: rewards are drawn from [rewardMin, rewardMax], ends included.
  struct LevelRow {
    int id;
    const char* name;
    int time;
    int revivalChances;
    float rewardMin, rewardMax;
  };
  static const std::array<LevelRow, 10> kLevels;
  static constexpr float kFreeModeRewardMin = 0.01f, kFreeModeRewardMax = 0.02f;
  static constexpr std::int32_t kFreeModeId = 999;
  static constexpr const char* kFreeModeName = "FREE MODE";

  // What a stored record is checked against when it is read (the repair pass): a numbered
  // level's time limit in seconds, the avatars there are, the profile name's length in
  // characters.
  static constexpr std::int32_t kMinLevelTime = 1, kMaxLevelTime = 100 * 60;
  static constexpr std::int32_t kAvatarCount = 8;
  static constexpr int kNameLimit = 12;

  StaticData() = delete;
};
