// AudioClip: an immutable buffer of PCM samples (float, mono or interleaved stereo, 44100 Hz).
//
// Clips are shared (AudioClipPtr) and never change after they are made, so the mixer may read
// them from the audio thread while the game holds them. The game's clips are synthesised in
// code (content/sounds); WAV files are read by engine/audio/wav_file.h.
//
// A clip may also be made lazily (createLazy): its name and length are known at once, its
// samples are made by the given function the first time they are asked for. Nothing but the
// mixer's output needs samples (a source's playback bookkeeping needs only the length), so a
// run without a sound device never synthesises them. The AudioSystem makes a clip's samples
// on the game thread before a mixer that produces sound can read them (AudioSystem::needSamples);
// the mixer itself never makes them.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
 public:
  static constexpr int kSampleRate = 44100;
  // Fills a buffer of frames x channels zeroed samples, without changing its size.
  using Fill = std::function<void(std::vector<float>& samples)>;

  // samples: mono, or interleaved left/right when channels is 2. Values are clamped to -1..1.
  static AudioClipPtr create(std::string name, std::vector<float> samples, int channels = 1);
  // A clip of `frames` frames whose samples `fill` makes when they are first needed; the
  // samples are the same as create(name, <zeroed buffer filled by fill>, channels) gives.
  static AudioClipPtr createLazy(std::string name, int frames, Fill fill, int channels = 1);

  const std::string& name() const { return m_name; }
  int channels() const { return m_channels; }
  int frequency() const { return kSampleRate; }
  int frames() const { return m_frames; }                                      // samples per channel
  float length() const { return static_cast<float>(m_frames) / kSampleRate; }  // seconds
  // Whether the samples exist yet (always for a clip made by create()). Safe on any thread.
  bool ready() const { return m_ready.load(std::memory_order_acquire); }
  // Makes the samples now if they are not made yet; game thread (or any thread but the
  // mixer's: it synthesises and allocates).
  void prepare() const;
  // The samples, made first if need be (see prepare()). The mixer reads data() only once
  // ready() says they exist.
  const float* data() const {
    prepare();
    return m_samples.data();
  }
  const std::vector<float>& samples() const {
    prepare();
    return m_samples;
  }
  float sample(int frame, int channel) const { return samples()[static_cast<size_t>(frame) * m_channels + channel]; }

  AudioClip(std::string name, std::vector<float> samples, int channels);  // use create()
  AudioClip(std::string name, int frames, Fill fill, int channels);       // use createLazy()

 private:
  void clampSamples() const;

  std::string m_name;
  mutable std::vector<float> m_samples;  // made once, then never changed
  int m_channels;
  int m_frames;
  mutable Fill m_fill;  // empty once the samples are made
  mutable std::once_flag m_once;
  mutable std::atomic<bool> m_ready{false};
};

}  // namespace eng
