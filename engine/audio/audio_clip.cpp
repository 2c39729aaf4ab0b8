#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cassert>

namespace eng {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels)
    : m_name(std::move(name)), m_samples(std::move(samples)), m_channels(channels == 2 ? 2 : 1) {
  assert((channels == 1 || channels == 2) && "clips are mono or stereo");
  m_samples.resize(m_samples.size() - m_samples.size() % m_channels);
  for (float& s : m_samples) s = std::clamp(s, -1.0f, 1.0f);
  m_frames = static_cast<int>(m_samples.size()) / m_channels;
}

AudioClipPtr AudioClip::create(std::string name, std::vector<float> samples, int channels) {
  return std::make_shared<const AudioClip>(std::move(name), std::move(samples), channels);
}

}  // namespace eng
