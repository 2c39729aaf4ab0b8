// Keeps the course marks in the marks' palette (mark_palette.h), also when the player changes it
// from the pause dialog in the middle of a level: the gate materials, and the legend's swatches.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/ui/graphic.h"
#include "src/app/mark_palette.h"

class MarkColours : public eng::Component {
 public:
  eng::MaterialPtr currentGate;  // the ring of the gate to fly through now
  eng::MaterialPtr nextGate;     // the dashed ring of the gate after it
  // Drawn marks (the legend's swatches, radar marks) by kind: each takes its kind's colour.
  std::array<std::vector<eng::Ref<eng::ui::Graphic>>, static_cast<int>(MarkKind::Count)> marks;

  void update() override;  // colours at the first frame, then again when the preferences change
  void apply();

 private:
  std::uint64_t m_revision = 0;  // preferences revision + 1 last applied
};
