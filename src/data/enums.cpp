/*
 * Gives enumeration values readable names, as used in the log lines of data_repair.cpp; each
 * enumName() overload passes its list of names to nameOf(), which does the look-up.
 */
#include "src/data/enums.h"

#include <array>

namespace {

// Names are found by position, so each list must follow its enumeration's numbering from 0. N is
// deduced from the list, so the bound grows with it.
template <size_t N, class E>
std::string nameOf(const std::array<const char*, N>& names, E v) {
  const auto i = static_cast<std::int32_t>(v);
  if (i >= 0 && static_cast<size_t>(i) < N) return names[static_cast<size_t>(i)];
  // A value without a name, possible after a cast from a stored number, comes out as its digits:
  // ControlType 7 gives "7".
  return std::to_string(i);
}

}  // namespace

std::string enumName(LevelState v) {
  return nameOf(std::array{"Playing", "Completed", "Failed", "Wasted", "OutOfArea"}, v);
}
std::string enumName(LevelType v) { return nameOf(std::array{"Normal", "Free"}, v); }
std::string enumName(ControlType v) { return nameOf(std::array{"Touch", "Tilt"}, v); }
std::string enumName(TESTMODE v) { return nameOf(std::array{"GAMEPLAY", "STUB_TEST", "TEST_BED"}, v); }
std::string enumName(UILayer v) {
  return nameOf(std::array{"Main", "VehicleOffer", "VehicleSelection", "LevelSelection", "Gameplay"}, v);
}
std::string enumName(CheckpointStatus v) {
  return nameOf(std::array{"pending", "current", "next", "completed", "inactive"}, v);
}
std::string enumName(SheetType v) { return nameOf(std::array{"TEST", "AVATARS"}, v); }
std::string enumName(PointerState v) { return nameOf(std::array{"UP", "LEFT_DOWN", "RIGHT_DOWN"}, v); }
std::string enumName(TutorialState v) {
  return nameOf(std::array{"TURNS", "CHECKPOINTS", "RADAR", "LEGEND", "CP1", "END"}, v);
}
std::string enumName(CarDirection v) { return nameOf(std::array{"OUTGOING", "INCOMING"}, v); }
