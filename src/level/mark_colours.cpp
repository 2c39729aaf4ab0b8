#include "src/level/mark_colours.h"

#include "engine/core/world.h"
#include "src/app/mark_palette.h"

void MarkColours::apply() {
  const Preferences& p = Preferences::of(world());
  m_revision = p.revision() + 1;
  if (currentGate) currentGate->setColor(markStyle(p.values().palette, MarkKind::Current).color);
  if (nextGate) nextGate->setColor(markStyle(p.values().palette, MarkKind::Next).color);
}

void MarkColours::update() {
  if (m_revision != Preferences::of(world()).revision() + 1) apply();
}
