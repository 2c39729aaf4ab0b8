/*
 * Forwards listener changes and the class-wide pause and volume to the AudioSystem that holds
 * them. Without a current world the setters do nothing; without a world or an audio system the
 * getters report unpaused and volume 1.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_system.h"

namespace eng {

void AudioListener::onEnable() { world().subsystem<AudioSystem>().listenerEnabled(*this); }

void AudioListener::onDisable() {
  // Looked up with a null check, as the world may have no AudioSystem here.
  if (auto* s = world().findSubsystem<AudioSystem>()) s->listenerDisabled(*this);
}

void AudioListener::setPause(bool paused) {
  if (World* w = World::currentOrNull()) w->subsystem<AudioSystem>().setListenerPaused(paused);
}

bool AudioListener::pause() {
  World* w = World::currentOrNull();
  AudioSystem* s = w ? w->findSubsystem<AudioSystem>() : nullptr;
  return s && s->listenerPaused();
}

void AudioListener::setVolume(float v) {
  if (World* w = World::currentOrNull()) w->subsystem<AudioSystem>().setGlobalVolume(v);
}

float AudioListener::volume() {
  World* w = World::currentOrNull();
  AudioSystem* s = w ? w->findSubsystem<AudioSystem>() : nullptr;
  return s ? s->globalVolume() : 1.0f;
}

}  // namespace eng
