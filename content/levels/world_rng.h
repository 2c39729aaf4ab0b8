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

namespace detail {
// The blend of a lattice cell's corner values a (x0, z0), b (x1, z0), c (x0, z1), d (x1, z1) at
// the fractions tx, tz across it.
inline float blendCorners(float tx, float tz, float a, float b, float c, float d) {
  tx = tx * tx * (3 - 2 * tx);
  tz = tz * tz * (3 - 2 * tz);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz;
}
}  // namespace detail

inline float valueNoise(float x, float z, std::uint32_t seed) {
  const float fx = std::floor(x), fz = std::floor(z);
  const auto ix = static_cast<std::int32_t>(fx), iz = static_cast<std::int32_t>(fz);
  const float a = hash2(ix, iz, seed), b = hash2(ix + 1, iz, seed);
  const float c = hash2(ix, iz + 1, seed), d = hash2(ix + 1, iz + 1, seed);
  return detail::blendCorners(x - fx, z - fz, a, b, c, d);
}

// valueNoise asked at many nearby points: the corner hashes of the lattice cell last asked for
// are kept, so a walk over points closer together than the lattice hashes each cell about once.
// The same values as valueNoise.
class LatticeNoise {
 public:
  float operator()(float x, float z, std::uint32_t seed) {
    const float fx = floorOf(x), fz = floorOf(z);
    const auto ix = static_cast<std::int32_t>(fx), iz = static_cast<std::int32_t>(fz);
    if (!m_have || ix != m_ix || iz != m_iz || seed != m_seed) {
      m_a = hash2(ix, iz, seed);
      m_b = hash2(ix + 1, iz, seed);
      m_c = hash2(ix, iz + 1, seed);
      m_d = hash2(ix + 1, iz + 1, seed);
      m_ix = ix;
      m_iz = iz;
      m_seed = seed;
      m_have = true;
    }
    return detail::blendCorners(x - fx, z - fz, m_a, m_b, m_c, m_d);
  }

 private:
  // std::floor without the library's general path: truncate, then step down below zero. Only
  // -0 differs (it gives +0), which the blend turns into the same value.
  static float floorOf(float v) {
    if (!(std::fabs(v) < 1e6f)) return std::floor(v);
    const float t = static_cast<float>(static_cast<std::int32_t>(v));
    return t > v ? t - 1.0f : t;
  }

  bool m_have = false;
  std::int32_t m_ix = 0, m_iz = 0;
  std::uint32_t m_seed = 0;
  float m_a = 0, m_b = 0, m_c = 0, m_d = 0;
};

inline float smoothstep(float e0, float e1, float x) {
  float t = (x - e0) / (e1 - e0);
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  return t * t * (3 - 2 * t);
}

}  // namespace content::levels
