/*
 * Runs the rating prompt, whose two buttons lead to rate() or close(true); both end by clearing
 * isVisible and calling refresh(). Accepting saves isRated in the record before the store page is
 * opened, and from then on show() returns without doing anything.
 */
#include "src/menus/rate.h"

#include "engine/core/analytics.h"
#include "engine/core/log.h"
#include "engine/platform/services.h"
#include "src/app/sound_manager.h"
#include "src/data/data_manager.h"
#include "src/services/stub_manager.h"

void Rate::onFirstFrame() {
  if (auto* b = yesButton.get()) b->onClick.addListener([this] { rate(); });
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
      // The event carries currentLevel + 1, so a stored 4 is reported as "Level = 5"; without a
      // data manager it reports 1.
      const int level = DataManager::instance ? DataManager::instance->data.currentLevel + 1 : 1;
      eng::analytics::customEvent("Rate Popup - No, Level = " + std::to_string(level));
      s->tap();
    }
  isVisible = false;
  refresh();
}

void Rate::rate() {
  if (auto* s = SoundManager::instance.get()) s->tap();
  auto* store = DataManager::instance.get();
  if (store) {
    store->data.isRated = true;
    store->Save();
  }
  // Read through the pointer fetched above, with the same fallback to 1 as in close().
  const int level = store ? store->data.currentLevel + 1 : 1;
  eng::analytics::customEvent("Rate Popup - Yes, Level = " + std::to_string(level));
  // The store-services manager holds the one store-page address the game uses.
  if (auto* stub = StubManager::instance.get())
    eng::platform::services().links().openUrl(stub->gameStoreUrl());
  else
    eng::log::warning("Rate::rate() -- no store services, the store page is not opened");
  // Hidden directly: close(true) would report a refusal.
  isVisible = false;
  refresh();
}
