// Keeps the course's gate materials in the marks' palette (mark_palette.h), also when the
// player changes it from the pause dialog in the middle of a level.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/render/material.h"

class MarkColours : public eng::Component {
 public:
  eng::MaterialPtr currentGate;  // the ring of the gate to fly through now
  eng::MaterialPtr nextGate;     // the dashed ring of the gate after it

  void update() override;  // colours at the first frame, then again when the preferences change
  void apply();

 private:
  std::uint64_t m_revision = 0;  // preferences revision + 1 last applied
};
