// Deterministic randomness for building a level's world: the same level always grows the same
// hills, towns and forests, whatever the game's shared generator has drawn before.
#pragma once

#include <cmath>
#include <cstdint>

namespace content::levels {

class WorldRng {
 public:
  explicit WorldRng(std::uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  std::uint64_t next() {  // splitmix64
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  float unit() { return static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24); }  // [0, 1)
  float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
  int range(int lo, int hiExclusive) {
    return hiExclusive <= lo ? lo : lo + static_cast<int>(next() % static_cast<std::uint64_t>(hiExclusive - lo));
  }

 private:
  std::uint64_t m_state;
};

// Smooth value noise on a square lattice, -1..1, from a seed.
inline float hash2(std::int32_t x, std::int32_t z, std::uint32_t seed) {
  std::uint32_t h =
      static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(z) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x7FFFFF) - 1.0f;
}

inline float valueNoise(float x, float z, std::uint32_t seed) {
  const float fx = std::floor(x), fz = std::floor(z);
  const auto ix = static_cast<std::int32_t>(fx), iz = static_cast<std::int32_t>(fz);
  float tx = x - fx, tz = z - fz;
  tx = tx * tx * (3 - 2 * tx);
  tz = tz * tz * (3 - 2 * tz);
  const float a = hash2(ix, iz, seed), b = hash2(ix + 1, iz, seed);
  const float c = hash2(ix, iz + 1, seed), d = hash2(ix + 1, iz + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz;
}

inline float smoothstep(float e0, float e1, float x) {
  float t = (x - e0) / (e1 - e0);
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  return t * t * (3 - 2 * t);
}

}  // namespace content::levels
