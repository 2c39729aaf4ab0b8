// Repairs a progress record that reads but would break the game: every later operation
// indexes levels[currentLevel] and vehicles[currentVehicleIndex], compares and subtracts
// money, and writes the record back (where a non-finite number would turn into null and make
// the next start unreadable). Each repair keeps as much of the record as it can.
#pragma once

#include <string>
#include <vector>

#include "src/data/data.h"

// Returns one line per repair made ("currentLevel 12 is outside 0..9; set to 9"); empty when
// the record was sound.
std::vector<std::string> repairData(Data& d);
