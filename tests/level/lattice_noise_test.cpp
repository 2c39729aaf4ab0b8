// The noise that keeps its last lattice cell gives valueNoise's own values, bit for bit: along
// rows finer and coarser than the lattice, across zero and whole numbers (where the floor and
// the cell change), at -0, far out where it falls back to the library floor, with the seed
// changing between calls, and jumping about.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "content/levels/world_rng.h"

using content::levels::LatticeNoise;
using content::levels::valueNoise;

namespace {

struct Walk {
  const char* name;
  float x0, z0, dx, dz;
  int steps;
};

class LatticeNoiseTest : public ::testing::TestWithParam<Walk> {};

TEST_P(LatticeNoiseTest, GivesValueNoiseBitForBit) {
  const Walk w = GetParam();
  LatticeNoise noise;
  for (std::uint32_t seed : {1u, 7u, 4000000000u})
    for (int i = 0; i < w.steps; ++i) {
      const float x = w.x0 + w.dx * static_cast<float>(i), z = w.z0 + w.dz * static_cast<float>(i);
      const std::uint32_t s = seed + static_cast<std::uint32_t>(i % 3 == 0);  // the seed changes now and then
      ASSERT_EQ(std::bit_cast<std::uint32_t>(noise(x, z, s)), std::bit_cast<std::uint32_t>(valueNoise(x, z, s)))
          << x << ", " << z << " seed " << s;
    }
}

TEST(LatticeNoisePoints, NegativeZeroAndCellEdgesGiveValueNoise) {
  const std::vector<float> coords{-0.0f, 0.0f, -1.0f, 1.0f, -1e-7f, 1e-7f, -0.999999f, 2.0f, -2.0f, 999999.9f, -1e6f};
  LatticeNoise noise;
  for (float x : coords)
    for (float z : coords)
      ASSERT_EQ(std::bit_cast<std::uint32_t>(noise(x, z, 5)), std::bit_cast<std::uint32_t>(valueNoise(x, z, 5)))
          << x << ", " << z;
}

INSTANTIATE_TEST_SUITE_P(Walks, LatticeNoiseTest,
                         ::testing::Values(Walk{"FineRowAcrossZero", -3.5f, -0.25f, 0.05f, 0.0f, 200},
                                           Walk{"TheGroundsRows", -5600.0f / 300, -5600.0f / 300, 80.0f / 300, 0.0f,
                                                141},
                                           Walk{"CoarseDiagonal", -40.0f, 33.0f, 1.7f, -1.3f, 60},
                                           Walk{"WholeNumbers", -6.0f, -6.0f, 1.0f, 1.0f, 13},
                                           Walk{"FarOut", -3.0e7f, 2.5e6f, 1.0e6f, -3.0e5f, 40},
                                           Walk{"JumpingAbout", 17.3f, -250.9f, -31.7f, 47.1f, 50}),
                         [](const ::testing::TestParamInfo<Walk>& i) { return std::string(i.param.name); });

}  // namespace
