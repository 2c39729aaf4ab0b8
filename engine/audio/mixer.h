// Mixer: turns the audio commands of the game thread into interleaved float stereo frames.
//
// The game thread (AudioSystem) is the only producer of commands and the only owner of clips;
// the mixer is the only consumer and may run on the audio device's thread. mix() takes no lock
// and allocates nothing: commands arrive through a lock-free ring, voices live in a fixed
// array, and a voice that ends hands its clip pointer back through a second ring so that the
// game thread can let the clip go (a clip is never freed while a voice may still read it).
//
// Gains: every voice belongs to a source slot whose gain (volume x distance attenuation x
// listener) and pan are sent by the game; a one-shot adds its own volume scale; the master
// gain (the global volume) scales the sum. The sum is clamped to -1..1.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "engine/audio/audio_clip.h"
#include "engine/audio/spsc_ring.h"

namespace eng {

struct AudioCommand {
  enum class Type : std::uint8_t { SourceParams, Play, Stop, Pause, UnPause, OneShot, ReleaseSource, Master };
  Type type = Type::Master;
  bool loop = false;
  std::uint16_t source = 0;
  const AudioClip* clip = nullptr;
  float gain = 1.0f;   // SourceParams: source gain; OneShot: volume scale; Master: global volume
  float pan = 0.0f;    // SourceParams: -1 left .. 1 right
  float pitch = 1.0f;  // SourceParams: playback rate
};

class Mixer {
 public:
  static constexpr int kMaxSources = 256;
  static constexpr int kMaxVoices = 64;
  static constexpr int kSampleRate = AudioClip::kSampleRate;
  using CommandRing = SpscRing<AudioCommand, 4096>;
  using ReleaseRing = SpscRing<const AudioClip*, 4096>;

  // Consumer side (audio thread, or the game thread when no device runs).
  void mix(float* out, int frames);  // interleaved stereo; applies pending commands first
  void advance(int frames);          // as mix, without making samples (no device)

  // Producer side (game thread).
  bool send(const AudioCommand& c) { return m_commands.push(c); }
  bool takeReleased(const AudioClip*& clip) { return m_released.pop(clip); }

  int activeVoices() const { return m_activeVoices.load(std::memory_order_relaxed); }  // for tests and stats

  // Every voice slot walked and every looping position wrapped through fmod, with no count or
  // bound kept from one call to the next: the slow way, the same voices, for checking the
  // fast one against. Set before the first command.
  bool plain = false;

  struct Voice {
    const AudioClip* clip = nullptr;  // nullptr: free slot
    double position = 0;              // frames into the clip
    float scale = 1;                  // one-shot volume scale
    std::uint16_t source = 0;
    bool main = false;  // the source's own clip (not a one-shot)
    bool loop = false;
    bool paused = false;
    bool finished = false;  // silent, waiting to hand its clip back
  };
  const std::array<Voice, kMaxVoices>& voices() const { return m_voices; }  // consumer side, for tests

 private:
  struct SourceSlot {
    float gain = 0, pan = 0, pitch = 1;
  };

  void applyCommands();
  void apply(const AudioCommand& c);
  int freeVoice();
  void endVoice(Voice& v);                                   // hands the clip back (or marks it finished when full)
  void vacate(Voice& v);                                     // the slot free again
  int walked() const { return plain ? kMaxVoices : m_top; }  // slots that may hold a voice
  void wrap(Voice& v, int n) const;                          // a looping voice's position into 0..n
  void retryFinished();
  void mixVoice(Voice& v, float* out, int frames);  // out nullptr: advance only
  void run(float* out, int frames);

  CommandRing m_commands;
  ReleaseRing m_released;
  std::array<SourceSlot, kMaxSources> m_sources{};
  std::array<Voice, kMaxVoices> m_voices{};
  float m_master = 1.0f;
  std::atomic<int> m_activeVoices{0};
  // Every slot from m_top on is free (slots are taken lowest first, so voices gather at the
  // bottom); m_finished voices wait to hand their clips back.
  int m_top = 0;
  int m_finished = 0;
};

}  // namespace eng
