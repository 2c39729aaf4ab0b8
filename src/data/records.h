// The small records inside the progress record: a level, a plane, the lasting purchases and
// the interface settings. Money amounts are in millions of displayed dollars (see Data).
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/math.h"
#include "src/data/enums.h"

// One playable level; `name` is also the name of the scene that plays it.
struct Level {
  std::int32_t id = 0;  // 1..10 for the numbered levels, 999 for free mode
  std::string name;
  std::int32_t time = 0;  // time limit in whole seconds; 0 = no timer
  std::int32_t revivalChances = 0;
  float reward = 0;  // single precision, as the tables draw it
  LevelType type = LevelType::Normal;

  Level() = default;
  Level(std::int32_t id, std::string name, std::int32_t time, std::int32_t revivalChances, float reward,
        LevelType type);
  bool operator==(const Level&) const = default;
};

// One plane that can be bought; its position in Data::vehicles is the plane index.
struct Vehicle {
  // Written with every plane and set by reading one; nothing in the game decides on it.
  static inline bool isAllUnlocked = false;

  double price = 0;
  bool isunlocked = true;  // a plane made without arguments counts as owned

  Vehicle();
  Vehicle(double price, bool isunlocked);
  bool operator==(const Vehicle& o) const { return price == o.price && isunlocked == o.isunlocked; }
};

// Purchases that last.
struct IapData {
  bool adsBought = false;  // set by any completed purchase; stops interstitials

  IapData() = default;
  explicit IapData(bool adsBought) : adsBought(adsBought) {}
  bool operator==(const IapData&) const = default;
};

// Sound settings and the game's two yellows.
struct UIData {
  static constexpr eng::Color kGameYellow{0.967f, 1.0f, 0.0f, 1.0f};
  static constexpr eng::Color kGameYellowFade{0.967f, 1.0f, 0.0f, 0.5f};

  bool soundFlag = true;
  bool musicFlag = true;
  eng::Color gameYellow = kGameYellow;          // the current level's thumbnail text
  eng::Color gameYellowFade = kGameYellowFade;  // completed and locked thumbnails

  UIData() = default;
  UIData(bool sound, bool music) : soundFlag(sound), musicFlag(music) {}
  bool operator==(const UIData&) const = default;
};
