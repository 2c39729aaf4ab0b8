// The money formatter every screen uses, and three small helpers.
//
// toString takes display money (a record amount already multiplied by Data::coinValue) and
// writes it short, for callers to put behind "$": 999, 1K, 1.5M, 2T, 1Q. All rounding is
// upwards, in IEEE double arithmetic exactly as written, so 1,100,000 shows as 1.11M (1.1 × 100
// is a hair above 110 in binary) — the texts depend on it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/random.h"

class MyUtils {
 public:
  static std::string toString(double value);                       // money text; "-" before a negative amount
  static double RoundUp(double input, int places);                 // towards +infinity, `places` decimals
  static eng::Color getColor(float r, float g, float b, float a);  // 0..255 components; 0 -> 1/255

  // Shuffles in place: for each i up to count - 2, swaps with a j drawn from i .. count - 1.
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    const int n = static_cast<int>(list.size());
    for (int i = 0; i < n - 1; ++i) {
      const int j = eng::random::range(i, n);
      std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
    }
  }

  MyUtils() = delete;
};
