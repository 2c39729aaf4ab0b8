/*
 * Recolours the gate materials and the marks of each kind from the current palette whenever the
 * preferences revision changes.
 */
#include "src/level/mark_colours.h"

#include "engine/core/world.h"

void MarkColours::apply() {
  const Preferences& p = Preferences::of(world());
  // Stored one higher, so the initial 0 differs even from revision 0.
  m_revision = p.revision() + 1;
  const MarkPalette palette = p.values().palette;
  if (currentGate) currentGate->setColor(markStyle(palette, MarkKind::Current).color);
  if (nextGate) nextGate->setColor(markStyle(palette, MarkKind::Next).color);
  for (int k = 0; k < static_cast<int>(MarkKind::Count); ++k)
    for (const auto& g : marks[k])
      if (auto* x = g.get()) x->color = markStyle(palette, static_cast<MarkKind>(k)).color;
}

void MarkColours::update() {
  if (m_revision != Preferences::of(world()).revision() + 1) apply();
}
