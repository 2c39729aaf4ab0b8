#include "src/menus/rate.h"

#include "engine/core/analytics.h"
#include "src/app/sound_manager.h"
#include "src/data/data_manager.h"

void Rate::onFirstFrame() {
  if (auto* b = laterButton.get()) b->onClick.addListener([this] { close(true); });
}

void Rate::show() {
  auto* store = DataManager::instance.get();
  if ((store && store->data.isRated) || isVisible) return;
  isVisible = true;
  refresh();
}

void Rate::close(bool playSound) {
  if (playSound)
    if (auto* s = SoundManager::instance.get()) {
      const int level = DataManager::instance ? DataManager::instance->data.currentLevel + 1 : 1;
      eng::analytics::customEvent("Rate Popup - No, Level = " + std::to_string(level));
      s->tap();
    }
  isVisible = false;
  refresh();
}
