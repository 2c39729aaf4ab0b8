/*
 * Turns amounts of money into short texts and 0..255 colour components into engine colours,
 * keeping no state between calls.
 */
#include "src/menus/my_utils.h"

#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "src/data/number_text.h"

double MyUtils::RoundUp(double input, int places) {
  const double f = std::pow(10.0, static_cast<double>(places));
  return std::ceil(f * input) / f;
}

std::string MyUtils::toString(double value) {
  if (std::isnan(value)) {
    eng::log::error("Out of Processing Power");
    return "0";
  }
  // The fraction is cut before the range test: 2,000,000.9 counts as 2,000,000.
  const double n = std::trunc(value);
  // A negative amount is formatted by its size, so it rounds away from zero: -1,500 becomes "-2K".
  if (n < 0) return "-" + toString(-n);

  if (n < 1e3) return generalNumber(n);
  // The suffix is chosen before rounding, so 999,001 stays in this range and gives 1000K, not 1M.
  if (n < 1e6) return generalNumber(RoundUp(n / 1e3, 0)) + "K";
  if (n < 1e9) return generalNumber(RoundUp(n / 1e6, 2)) + "M";
  if (n < 1e12) return generalNumber(RoundUp(n / 1e9, 0)) + "T";
  if (n < 1e15) return generalNumber(RoundUp(n / 1e12, 0)) + "Q";

  eng::log::error("Out of Processing Power");
  // Infinity leaves here; the largest finite double has 309 digits, which fits the buffer.
  if (std::isinf(n)) return generalNumber(n);
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.0f", n);  // the plain whole number, no exponent
  return buf;
}

eng::Color MyUtils::getColor(float r, float g, float b, float a) {
  // A zero channel becomes 1/255 rather than 0.
  const auto channel = [](float v) { return v == 0.0f ? 1.0f / 255.0f : v / 255.0f; };
  return {channel(r), channel(g), channel(b), channel(a)};
}
