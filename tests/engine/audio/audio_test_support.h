// A world with the audio system mixed by hand, and clips whose samples are easy to predict.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace audiotest {

inline eng::AudioClipPtr constantClip(const char* name, float value, int frames) {
  return eng::AudioClip::create(name, std::vector<float>(static_cast<size_t>(frames), value));
}

// sample i = (i + 1) / 1000, so every frame tells where in the clip it came from.
inline eng::AudioClipPtr rampClip(const char* name, int frames) {
  std::vector<float> s(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) s[static_cast<size_t>(i)] = static_cast<float>(i + 1) / 1000.0f;
  return eng::AudioClip::create(name, std::move(s));
}

class AudioWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    audio().setManualMixing(true);
    world.tick(1.0f / 60.0f);
  }
  eng::AudioSystem& audio() { return world.subsystem<eng::AudioSystem>(); }
  eng::NullAudioBackend& recorded() { return *audio().nullBackend(); }

  eng::AudioSource* makeSource(const char* name, eng::Vec3 pos = {0, 0, 0}) {
    eng::GameObject* go = world.createObject(name);
    go->transform().setPosition(pos);
    return go->addComponent<eng::AudioSource>();
  }
  eng::AudioListener* makeListener(eng::Vec3 pos = {0, 0, 0}) {
    eng::GameObject* go = world.createObject("Listener");
    go->transform().setPosition(pos);
    return go->addComponent<eng::AudioListener>();
  }

  // Mixes n frames and returns the interleaved stereo samples.
  std::vector<float> mix(int frames) {
    std::vector<float> out(2 * static_cast<size_t>(frames), -9.0f);
    audio().mixer().mix(out.data(), frames);
    return out;
  }
  static float left(const std::vector<float>& v, int f) { return v[2 * static_cast<size_t>(f)]; }
  static float right(const std::vector<float>& v, int f) { return v[2 * static_cast<size_t>(f) + 1]; }

  eng::World world;
};

}  // namespace audiotest
