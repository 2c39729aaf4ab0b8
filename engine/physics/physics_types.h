// Small value types shared by the physics headers.
#pragma once

#include <cstdint>

#include "engine/core/math.h"

namespace eng {

struct Pose {
  Vec3 position{0.0f};
  Quat rotation{1, 0, 0, 0};
  bool operator==(const Pose&) const = default;
};

struct Aabb {
  Vec3 min{0.0f};
  Vec3 max{0.0f};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
};

// Query filters: bit n stands for GameObject layer n.
using LayerMask = std::uint32_t;
constexpr LayerMask kAllLayers = 0xffffffffu;
constexpr LayerMask layerBit(int layer) { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }

}  // namespace eng
