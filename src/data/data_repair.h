// Repairs a progress record that reads but would break the game: every later operation
// indexes levels[currentLevel] and vehicles[currentVehicleIndex], compares and subtracts
// money, and writes the record back (where a non-finite number would turn into null and make
// the next start unreadable). The record is also checked against the built-in tables: every
// level's id, scene name, type and time limit, the enumerations, the avatar index, the colours
// (0..1) and the profile name (no control characters, at most the name entry's length), so a
// value the game cannot use never reaches a screen. Each repair keeps as much of the record as
// it can.
#pragma once

#include <string>
#include <vector>

#include "src/data/data.h"

// Returns one line per repair made ("currentLevel 12 is outside 0..9; set to 9"); empty when
// the record was sound.
std::vector<std::string> repairData(Data& d);
