/*
 * Draws floats and integers from one 64-bit Mersenne Twister shared by the whole process, built on
 * first use from a stored seed.
 */
#include "engine/core/random.h"

#include <random>

namespace eng::random {
namespace {
std::uint64_t& seedValue() {
  static std::uint64_t s = std::random_device{}();
  return s;
}
std::mt19937_64& gen() {
  static std::mt19937_64 g{seedValue()};
  return g;
}
}  // namespace

float value() {
  // 24 random bits over 2^24 - 1 gives every float step of [0, 1] with both ends reachable.
  const std::uint64_t bits = gen()() >> 40;
  return static_cast<float>(static_cast<double>(bits) / 16777215.0);
}

float range(float min, float max) { return min + (max - min) * value(); }

int range(int min, int maxExclusive) {
  // The distribution requires min <= max, so an empty range returns here without drawing: range(3,
  // 3) gives 3.
  if (maxExclusive <= min) return min;
  std::uniform_int_distribution<int> d(min, maxExclusive - 1);
  return d(gen());
}

void seed(std::uint64_t s) {
  seedValue() = s;
  gen().seed(s);
}

std::uint64_t currentSeed() { return seedValue(); }

}  // namespace eng::random
