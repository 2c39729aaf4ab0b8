// Numbers in the game's default decimal text: the general form with up to 15 significant
// digits for a double and 7 for a float, no thousands separators, no trailing zeros and no
// decimal point for whole values, always a point as the separator; an exponent ("1E+15") only
// where the general form calls for one. Log lines, analytics texts and money labels use it.
#pragma once

#include <string>

std::string generalNumber(double v);
std::string generalNumber(float v);
