// The SDL audio device: plays the world's AudioSystem through the sound card.
//
//   eng::World world;
//   const std::string used = eng::audio::openDevice(world);   // "sdl:pulseaudio", "sdl:dummy" or "null"
//   ... run the game ...
//   (closed with the world, or earlier with eng::audio::closeDevice(world))
//
// The device runs at 44.1 kHz, stereo, 32-bit float. Its callback, on SDL's audio thread,
// calls Mixer::mix, which takes no lock and allocates nothing (mixer.h); the game thread never
// locks the device, so a slow frame cannot stall the sound and the sound cannot stall a frame.
// On a machine without a sound card the default driver fails to open; the device then tries
// SDL's dummy driver (which consumes the mix in real time, silently) and, if that fails too,
// leaves the recording null backend in place. None of this is an error for the player: one
// info line in the log says which was chosen.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"

namespace eng {
class World;
class Mixer;

namespace audio {

std::string openDevice(World& world);  // returns "sdl:<driver>" or "null"
void closeDevice(World& world);        // back to the null backend

}  // namespace audio

class SdlAudioDevice : public AudioBackend {
 public:
  // nullptr when no device can be opened with the current driver.
  static std::unique_ptr<SdlAudioDevice> open(Mixer& mixer);
  ~SdlAudioDevice() override;

  std::string_view name() const override { return m_name; }
  bool pullsMixer() const override { return true; }
  int frequency() const { return m_frequency; }
  int bufferFrames() const { return m_frames; }

 private:
  SdlAudioDevice() = default;
  unsigned m_device = 0;
  std::string m_name;
  int m_frequency = 0;
  int m_frames = 0;
};

}  // namespace eng
