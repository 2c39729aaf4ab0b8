// The progress record: everything the game remembers about the player. One Data is live at a
// time, owned by the progress store (DataManager::instance->data); every subsystem reads and
// writes it in place and follows each change that must last with DataManager::Save().
//
// Money is counted in millions of displayed dollars: the stored 1.0 is shown as $1,000,000.
// totalMoney() and moneyConversion() turn stored amounts into display money for MyUtils.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "src/data/enums.h"
#include "src/data/records.h"

class Data {
 public:
  static constexpr double coinValue = 1000000.0;    // stored -> displayed money
  static constexpr double rewardedCoins = 0.6;      // a rewarded ad in plane selection: $600K
  static constexpr double freeModeUnlocksAt = 3.0;  // free mode opens at currentLevel >= 3

  // Fields in the order of the save format.
  ControlType controlType = ControlType::Touch;
  bool firstTime = false;  // whether the last start found no saved record
  bool userPrefs = false;
  bool xml = false;
  double totalCoins = 0;  // millions
  double netWorth = 0;
  double coinsPerSecond = 1.0;
  std::vector<Vehicle> vehicles;  // in plane-index order
  std::vector<Level> levels;      // index = id - 1
  Level freeModeLevel;
  Level tempLevel;                // the level being played or last launched
  std::int32_t currentLevel = 0;  // index of the highest unlocked level
  std::int32_t totalLevels = 0;
  std::int32_t currentVehicleIndex = 0;
  std::int32_t lockedMachineIndex = 3;
  IapData iapData;
  UIData uiData;
  bool isRated = false;
  std::string name;
  std::int32_t avatarIndex = 0;

  Data();

  // Level look-ups. An index outside the list is a caller error: it is logged and an empty
  // Level() is returned, so the caller's work goes nowhere instead of reading past the list.
  const Level& getLevelAt(int index) const;  // logs "getLevelAt=<index>"
  const Level& getCurrentLevel() const;
  bool isNextLevel() const;
  const Level& getNextLevel() const;  // the current level itself at the last level
  bool isPreviousLevel() const;
  const Level& getPreviousLevel() const;  // the current level itself at the first level

  void AddCoins(float value);         // adds and saves the record
  int getProgressPercentage() const;  // single-precision percentage, rounded up
  void levelUp();                     // the progression rule after a completed attempt
  double totalMoney() const { return totalCoins * coinValue; }
  double moneyConversion(double coins) const { return coins * coinValue; }

  bool operator==(const Data&) const = default;

 private:
  const Level& levelAt(int index) const;
};
