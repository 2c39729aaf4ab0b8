/*
 * Rescales the canvas from its stored reference resolution on waking and whenever the preferences
 * revision changes.
 */
#include "src/hud/hud_scale.h"

#include "engine/core/world.h"
#include "engine/ui/canvas.h"

void HudScaler::awake() {
  if (auto* c = getComponent<eng::ui::Canvas>()) m_reference = c->referenceResolution;
  apply();
}

void HudScaler::update() {
  if (m_revision != Preferences::of(world()).revision() + 1) apply();
}

// Dividing the stored original keeps changes from compounding: 1280 wide at Large gives 1024.
void HudScaler::apply() {
  const Preferences& p = Preferences::of(world());
  m_revision = p.revision() + 1;
  if (auto* c = getComponent<eng::ui::Canvas>()) c->referenceResolution = m_reference / factor(p.values().hudScale);
}
