// The player's tuning of one input scheme (controls page) applied to a provider's steering:
// the gain on yaw, pitch and roll, then the pitch inverted if asked. Throttle is left alone: it
// is a setting to hold, not a stick to be quick with.
#pragma once

#include <algorithm>

#include "src/app/preferences.h"

namespace Korvane::FighterGame {

struct Steering {
  float yaw = 0, pitch = 0, roll = 0;
};

inline Steering tuned(Steering s, const SchemeTuning& t) {
  const auto gain = [&](float v) { return std::clamp(v * t.sensitivity, -1.0f, 1.0f); };
  return {gain(s.yaw), t.invertPitch ? -gain(s.pitch) : gain(s.pitch), gain(s.roll)};
}

}  // namespace Korvane::FighterGame
