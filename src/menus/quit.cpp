#include "src/menus/quit.h"

#include "engine/core/analytics.h"
#include "engine/platform/platform_info.h"
#include "engine/platform/services.h"
#include "src/app/sound_manager.h"
#include "src/data/data_manager.h"

void Quit::onFirstFrame() {
  if (auto* b = okButton.get()) b->onClick.addListener([this] { quit(); });
  if (auto* b = cancelButton.get()) b->onClick.addListener([this] { close(true); });
  refresh();
}

void Quit::close(bool playSound) {
  if (playSound)
    if (auto* s = SoundManager::instance.get()) {
      eng::analytics::customEvent("Back button quit - No");
      s->tap();
    }
  isVisible = false;
  refresh();
}

void Quit::quit() {
  if (auto* s = SoundManager::instance.get()) s->tap();
  eng::analytics::customEvent("Back button quit - Yes");
  // Every change is saved as it happens; one more write makes leaving safe even if a change
  // was made in place without its save.
  if (auto* dm = DataManager::instance.get()) dm->Save();
  eng::platform::services().info().quit();
}
