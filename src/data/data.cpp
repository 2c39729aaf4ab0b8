#include "src/data/data.h"

#include <cmath>

#include "engine/core/analytics.h"
#include "engine/core/log.h"
#include "src/data/data_manager.h"
#include "src/data/number_text.h"
#include "src/menus/level_selection.h"

namespace {

void saveRecord() {
  if (auto* store = DataManager::instance.get()) store->Save();
}

}  // namespace

Data::Data() {
  // The stored money starts as "its previous value times coinValue": zero on a fresh record.
  totalCoins = totalCoins * coinValue;
  totalLevels = static_cast<std::int32_t>(levels.size());
}

const Level& Data::levelAt(int index) const {
  if (index >= 0 && static_cast<size_t>(index) < levels.size()) return levels[static_cast<size_t>(index)];
  static const Level kNone;
  eng::log::error("Data: level index " + std::to_string(index) + " is outside the " + std::to_string(levels.size()) +
                  " levels");
  return kNone;
}

const Level& Data::getLevelAt(int index) const {
  eng::log::debug("getLevelAt=" + std::to_string(index));
  return levelAt(index);
}

const Level& Data::getCurrentLevel() const { return levelAt(currentLevel); }

bool Data::isNextLevel() const { return currentLevel + 1 < totalLevels; }

const Level& Data::getNextLevel() const { return isNextLevel() ? levelAt(currentLevel + 1) : levelAt(currentLevel); }

bool Data::isPreviousLevel() const { return currentLevel - 1 >= 0; }

const Level& Data::getPreviousLevel() const {
  return isPreviousLevel() ? levelAt(currentLevel - 1) : levelAt(currentLevel);
}

void Data::AddCoins(float value) {
  totalCoins += static_cast<double>(value);
  saveRecord();
}

int Data::getProgressPercentage() const {
  if (totalLevels <= 0) return 0;
  // Single precision on purpose: 3 of 10 gives 30.000002 and so 31.
  const float ratio = static_cast<float>(currentLevel) / static_cast<float>(totalLevels);
  const float percent = ratio * 100.0f;
  return static_cast<int>(std::ceil(percent));
}

void Data::levelUp() {
  eng::log::debug("levelUp");
  // The reward is paid for every completion, replays and free mode included.
  AddCoins(tempLevel.reward);
  if (tempLevel.id != getCurrentLevel().id || tempLevel.type != LevelType::Normal) return;
  if (isNextLevel()) {
    ++currentLevel;
    if (auto* selection = LevelSelection::instance.get()) selection->unlockNextThumb(currentLevel);
    // Evaluated after the unlock: the level after the new one (or the new one when it is last).
    tempLevel = getNextLevel();
    saveRecord();
  } else {
    eng::analytics::customEvent("Data::levelUp() -- All levels complete, Cash = " + generalNumber(totalMoney()) +
                                ", Vehicle = " + std::to_string(currentVehicleIndex));
  }
}
