// Small helpers for the components' describe() output (the scenario runner's dump): numbers
// rounded to 3 decimals so dumps stay readable and stable. Include it from .cpp files only.
#pragma once

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace eng {

inline double round3(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; }
inline nlohmann::ordered_json jsonVec(Vec2 v) { return nlohmann::ordered_json::array({round3(v.x), round3(v.y)}); }
inline nlohmann::ordered_json jsonVec(const Vec3& v) {
  return nlohmann::ordered_json::array({round3(v.x), round3(v.y), round3(v.z)});
}
inline nlohmann::ordered_json jsonColor(const Color& c) {
  return nlohmann::ordered_json::array({round3(c.r), round3(c.g), round3(c.b), round3(c.a)});
}

}  // namespace eng
