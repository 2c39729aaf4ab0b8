// AudioClip: an immutable buffer of PCM samples (float, mono or interleaved stereo, 44100 Hz).
//
// Clips are shared (AudioClipPtr) and never change after they are made, so the mixer may read
// them from the audio thread while the game holds them. The game's clips are synthesised in
// code (content/sounds); WAV files are read by engine/audio/wav_file.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
 public:
  static constexpr int kSampleRate = 44100;

  // samples: mono, or interleaved left/right when channels is 2. Values are clamped to -1..1.
  static AudioClipPtr create(std::string name, std::vector<float> samples, int channels = 1);

  const std::string& name() const { return m_name; }
  int channels() const { return m_channels; }
  int frequency() const { return kSampleRate; }
  int frames() const { return m_frames; }                                      // samples per channel
  float length() const { return static_cast<float>(m_frames) / kSampleRate; }  // seconds
  const float* data() const { return m_samples.data(); }
  const std::vector<float>& samples() const { return m_samples; }
  float sample(int frame, int channel) const { return m_samples[static_cast<size_t>(frame) * m_channels + channel]; }

  AudioClip(std::string name, std::vector<float> samples, int channels);  // use create()

 private:
  std::string m_name;
  std::vector<float> m_samples;
  int m_channels;
  int m_frames;
};

}  // namespace eng
