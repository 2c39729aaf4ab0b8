// Sizes a HUD canvas by the player's HUD scale (small, normal, large): the canvas's reference
// resolution shrinks to enlarge everything on it, so every widget keeps its place relative to
// the screen's edges. Follows the preferences at once, also mid-level.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "src/app/preferences.h"

class HudScaler : public eng::Component {
 public:
  static float factor(HudScale s) { return s == HudScale::Small ? 0.8f : s == HudScale::Large ? 1.25f : 1.0f; }

  void awake() override;
  void update() override;

 private:
  void apply();
  eng::Vec2 m_reference{1280, 720};  // the canvas's own, at normal scale
  std::uint64_t m_revision = 0;      // preferences revision + 1 last applied
};
