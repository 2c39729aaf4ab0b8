/*
 * Builds level and plane records from their values.
 */
#include "src/data/records.h"

#include <utility>

Level::Level(std::int32_t id_, std::string name_, std::int32_t time_, std::int32_t revivalChances_, float reward_,
             LevelType type_)
    : id(id_), name(std::move(name_)), time(time_), revivalChances(revivalChances_), reward(reward_), type(type_) {}

// The flag is static, so making a plane this way clears it for all; copying one does not.
Vehicle::Vehicle() { isAllUnlocked = false; }

Vehicle::Vehicle(double price_, bool isunlocked_) : price(price_), isunlocked(isunlocked_) { isAllUnlocked = false; }
