// The SDL device on a machine without a sound card: it falls back to the dummy driver, whose
// callback pulls the mixer in real time, and the clips come back to the game afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/window/sdl_audio.h"
#include "tests/engine/audio/audio_test_support.h"

namespace {
using audiotest::constantClip;

// Runs frames in real time until done() or two seconds have passed.
template <class F>
bool runUntil(eng::World& world, F done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < end) {
    world.tick(1.0f / 60.0f);
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

class SdlDevice : public ::testing::TestWithParam<const char*> {};

TEST_P(SdlDevice, FallsBackToTheDummyDriverAndMixesInItsCallback) {
  setenv("SDL_AUDIODRIVER", GetParam(), 1);
  eng::LogCapture log;
  eng::World world;
  EXPECT_EQ(eng::audio::openDevice(world), "sdl:dummy");
  auto& audio = world.subsystem<eng::AudioSystem>();
  EXPECT_TRUE(audio.backend().pullsMixer());
  EXPECT_EQ(audio.nullBackend(), nullptr);

  auto* src = world.createObject("Sound")->addComponent<eng::AudioSource>();
  src->playOneShot(constantClip("tap", 0.2f, 2205));  // 50 ms
  EXPECT_EQ(audio.retainedClips(), 1);
  EXPECT_TRUE(runUntil(world, [&] { return audio.retainedClips() == 0; }));

  eng::audio::closeDevice(world);
  EXPECT_NE(audio.nullBackend(), nullptr);
  unsetenv("SDL_AUDIODRIVER");
}

// "dummy" as the tests run; a driver that does not exist here, as a machine whose default
// driver cannot open.
INSTANTIATE_TEST_SUITE_P(Audio, SdlDevice, ::testing::Values("dummy", "zindrel-no-such-driver"));

// As a windowed run does: the menu music starts headless at boot, the device opens after. The
// lazily made clip is made as the device opens (never on its thread), and later ones as they
// are sent.
TEST(SdlDeviceLazyClips, ClipsPlayingBeforeTheDeviceOpensAreMadeAsItOpens) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  eng::LogCapture log;
  eng::World world;
  const auto fill = [](std::vector<float>& s) {
    for (float& v : s) v = 0.25f;
  };
  const auto music = eng::AudioClip::createLazy("music", 44100, fill);
  auto* src = world.createObject("Music")->addComponent<eng::AudioSource>();
  world.tick(1.0f / 60.0f);
  src->setClip(music);
  src->setLoop(true);
  src->play();
  world.tick(1.0f / 60.0f);
  EXPECT_FALSE(music->ready());
  ASSERT_EQ(eng::audio::openDevice(world), "sdl:dummy");
  EXPECT_TRUE(music->ready());
  const auto tap = eng::AudioClip::createLazy("tap", 2205, fill);
  src->playOneShot(tap);
  EXPECT_TRUE(tap->ready());
  EXPECT_TRUE(runUntil(world, [&] { return world.subsystem<eng::AudioSystem>().mixer().activeVoices() == 1; }));
  unsetenv("SDL_AUDIODRIVER");
}

TEST(SdlDeviceLifetime, WorldDestructionClosesTheDeviceWhilePlaying) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  eng::LogCapture log;
  for (int i = 0; i < 3; ++i) {
    eng::World world;
    ASSERT_EQ(eng::audio::openDevice(world), "sdl:dummy");
    auto* src = world.createObject("Music")->addComponent<eng::AudioSource>();
    src->setClip(constantClip("music", 0.1f, 441000));
    src->setLoop(true);
    src->play();
    world.tick(1.0f / 60.0f);
  }
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
