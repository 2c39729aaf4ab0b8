#include "src/app/sound_manager.h"

#include <vector>

#include "engine/audio/audio_system.h"
#include "src/app/ui_manager.h"
#include "src/data/data_manager.h"

namespace {

// The player's settings; without a progress store the defaults (both on) apply.
UIData settings() {
  if (auto* store = DataManager::instance.get()) return store->data.uiData;
  return UIData();
}

}  // namespace

void SoundManager::initialise() {
  audioSource = getComponent<eng::AudioSource>();
  effectsSource = audioSource;
  std::vector<eng::AudioSource*> sources;
  gameObject().getComponentsInChildren<eng::AudioSource>(sources, true);
  for (eng::AudioSource* s : sources)
    if (s != audioSource.get()) {
      effectsSource = s;
      break;
    }
}

void SoundManager::effect(const eng::AudioClipPtr& clip) {
  if (!settings().soundFlag) return;
  if (auto* src = effectsSource.get(); src && clip) src->playOneShot(clip);
}

void SoundManager::tap() { effect(_tap); }
void SoundManager::coins() { effect(_coins); }
void SoundManager::buy() { effect(_buy); }
void SoundManager::locked() { effect(_locked); }
void SoundManager::checkpoint() { effect(_checkpoint); }
void SoundManager::levelCleared() { effect(_levelCleared); }
void SoundManager::levelFailed() { effect(_levelFailed); }
void SoundManager::landmine() { effect(_landmine); }

void SoundManager::useLoop(const eng::AudioClipPtr& clip) {
  // Replacing the clip stops a playing source, so switching loops restarts the music.
  if (auto* src = audioSource.get(); src && src->clip() != clip) src->setClip(clip);
}

void SoundManager::menuLoop(bool value) {
  useLoop(_menuLoop);
  updateMusic(value);
}

void SoundManager::gameLoop(bool value) {
  useLoop(_gameLoop);
  // A level begins: the effects it may play are made now, while it loads, so the first gate
  // or mine in flight neither synthesises its clip nor allocates (nothing without a device).
  if (value)
    if (auto* src = audioSource.get())
      for (const auto* clip : {&_gameLoop, &_checkpoint, &_landmine, &_levelCleared, &_levelFailed, &_tap})
        src->world().subsystem<eng::AudioSystem>().prepare(*clip);
  updateMusic(value);
}

void SoundManager::updateMusic(bool value) {
  auto* src = audioSource.get();
  if (!src) return;
  if (!value)
    src->stop();
  else if (settings().musicFlag)
    src->play();
}

void SoundManager::updateMusic() {
  // During game play the level owns the music (paused with the game, switched at its end).
  if (auto* ui = UIManager::instance.get(); ui && ui->currentLayer == UILayer::Gameplay) return;
  auto* src = audioSource.get();
  if (!src) return;
  if (settings().musicFlag)
    src->play();
  else
    src->stop();
}
