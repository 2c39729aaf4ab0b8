#include "src/data/number_text.h"

#include <cmath>
#include <cstdio>

namespace {

std::string general(double v, int digits) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*G", digits, v);
  std::string s = buf;
  // snprintf follows the C locale of the process; the game always writes a point.
  for (char& c : s)
    if (c == ',') c = '.';
  if (s == "-0") s = "0";
  return s;
}

}  // namespace

std::string generalNumber(double v) { return general(v, 15); }
std::string generalNumber(float v) { return general(static_cast<double>(v), 7); }
