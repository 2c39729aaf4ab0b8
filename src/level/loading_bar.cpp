/*
 * Turns elapsed game time into an image's fill; a duration of zero fills it at once.
 */
#include "src/level/loading_bar.h"

#include <algorithm>

#include "engine/core/world.h"

void LoadingBar::update() {
  m_elapsed += world().time().deltaTime;
  apply();
}

void LoadingBar::apply() {
  if (auto* f = fill.get()) f->fillAmount = std::clamp(seconds > 0 ? m_elapsed / seconds : 1.0f, 0.0f, 1.0f);
}
