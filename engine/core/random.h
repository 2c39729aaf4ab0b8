// The engine's one shared uniform generator. Seeded from the system at start; tests seed it.
#pragma once

#include <cstdint>

namespace eng::random {

float range(float min, float max);     // both ends included
int range(int min, int maxExclusive);  // [min, max); returns min when max <= min
float value();                         // [0, 1]
void seed(std::uint64_t s);
std::uint64_t currentSeed();  // the seed last given, or the one drawn from the system at start

}  // namespace eng::random
