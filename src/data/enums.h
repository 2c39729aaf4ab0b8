// The game's enumerations. Every one is stored as a 32-bit signed integer (the save format
// writes the number), so a value read from an old or edited save may be outside the named
// values; code that switches on them leaves such values alone.
#pragma once

#include <cstdint>
#include <string>

enum class LevelState : std::int32_t { Playing = 0, Completed = 1, Failed = 2, Wasted = 3, OutOfArea = 4 };
enum class LevelType : std::int32_t { Normal = 0, Free = 1 };
enum class ControlType : std::int32_t { Touch = 0, Tilt = 1 };
enum class TESTMODE : std::int32_t { GAMEPLAY = 0, STUB_TEST = 1, TEST_BED = 2 };
enum class UILayer : std::int32_t {
  Main = 0,
  VehicleOffer = 1,
  VehicleSelection = 2,
  LevelSelection = 3,
  Gameplay = 4
};
enum class CheckpointStatus : std::int32_t { pending = 0, current = 1, next = 2, completed = 3, inactive = 4 };
enum class SheetType : std::int32_t { TEST = 0, AVATARS = 1 };
enum class PointerState : std::int32_t { UP = 0, LEFT_DOWN = 1, RIGHT_DOWN = 2 };
enum class TutorialState : std::int32_t { TURNS = 0, CHECKPOINTS = 1, RADAR = 2, LEGEND = 3, CP1 = 4, END = 5 };
enum class CarDirection : std::int32_t { OUTGOING = 0, INCOMING = 1 };

// The value's name as written in log lines and analytics texts ("Gameplay", "TEST_BED" ...);
// a value outside the named ones is written as its number.
std::string enumName(LevelState v);
std::string enumName(LevelType v);
std::string enumName(ControlType v);
std::string enumName(TESTMODE v);
std::string enumName(UILayer v);
std::string enumName(CheckpointStatus v);
std::string enumName(SheetType v);
std::string enumName(PointerState v);
std::string enumName(TutorialState v);
std::string enumName(CarDirection v);
