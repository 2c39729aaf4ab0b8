/*
 * Runs the pause dialog and the freeze that goes with it. Opening sets the time scale to 0 and
 * pauses the music and the audio listener; closing with sound undoes all three. Restart and home
 * both close the dialog that way first, then pass control to the attempt controller.
 */
#include "src/menus/pause.h"

#include "engine/core/analytics.h"
#include "engine/core/log.h"
#include "src/app/audio_listener_.h"
#include "src/app/sound_manager.h"
#include "src/data/data_manager.h"
#include "src/level/game_controller.h"
#include "src/level/game_manager.h"
#include "src/menus/settings.h"

namespace {

eng::AudioSource* music() {
  auto* s = SoundManager::instance.get();
  return s ? s->audioSource.get() : nullptr;
}

}  // namespace

void Pause::onFirstFrame() {
  if (auto* b = settingsButton.get())
    b->onClick.addListener([] {
      // The pause dialog is not closed here, so time stays frozen under the settings.
      if (auto* s = Settings::instance.get()) s->show();
    });
  if (auto* b = restartButton.get()) b->onClick.addListener([this] { restart(); });
  if (auto* b = homeButton.get()) b->onClick.addListener([this] { home(); });
  if (auto* b = closeButton.get()) b->onClick.addListener([this] { close(true, true); });
  refresh();
}

void Pause::show() {
  if (isVisible) return;
  // The tap is asked for before timePause() pauses the audio.
  if (auto* s = SoundManager::instance.get()) s->tap();
  isVisible = true;
  refresh();
  if (auto* g = GameManager::instance.get()) g->setHighPerformance(false);
  timePause();
}

void Pause::timePause() {
  eng::log::debug("Pause::timePause()");
  if (auto* m = music()) m->pause();
  if (auto* l = AudioListener_::instance.get()) l->pause(true);
  world().time().timeScale = 0;
}

void Pause::timeResume() {
  eng::log::debug("Pause::timeResume()");
  // Exactly 1 means nothing is frozen, so music and listener are left alone. Any other scale
  // becomes 1, not the value it had before the pause.
  if (world().time().timeScale == 1.0f) return;
  world().time().timeScale = 1;
  if (auto* m = music()) m->unPause();
  if (auto* l = AudioListener_::instance.get()) l->pause(false);
}

void Pause::close(bool playSound, bool isGameplay) {
  // Only the sound path unfreezes time; every button passes it. Time comes back whether or not
  // a sound manager is there to play the tap: a restart or home must never start frozen.
  if (playSound) {
    // Sound is resumed before the tap is asked for, the reverse of the order in show().
    timeResume();
    if (auto* s = SoundManager::instance.get()) s->tap();
  }
  isVisible = false;
  refresh();
  if (isGameplay)
    if (auto* g = GameManager::instance.get()) g->setHighPerformance(true);
}

void Pause::restart() {
  close(true, true);
  // The record counts levels from 0, so currentLevel 2 is reported as level 3; without a record
  // the report says 1.
  const int level = DataManager::instance ? DataManager::instance->data.currentLevel + 1 : 1;
  eng::analytics::customEvent("Pause::restartLevel() Level =" + std::to_string(level));
  if (auto* g = GameManager::instance.get())
    if (auto* c = g->controller.get()) c->restartLevel();
}

void Pause::home() {
  close(true, false);  // no high performance: the menu follows
  if (auto* g = GameManager::instance.get())
    if (auto* c = g->controller.get()) c->home();
}
