/*
 * Builds clips from finished samples, or from a fill function that prepare() runs later. Both
 * paths clamp the samples and only then set m_ready with release order, so a thread that sees
 * ready() return true also sees the finished buffer.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cassert>

namespace eng {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels)
    : m_name(std::move(name)), m_samples(std::move(samples)), m_channels(channels == 2 ? 2 : 1) {
  assert((channels == 1 || channels == 2) && "clips are mono or stereo");
  // Drops an incomplete last frame: 7 stereo samples become 6, which makes 3 frames.
  m_samples.resize(m_samples.size() - m_samples.size() % m_channels);
  clampSamples();
  m_frames = static_cast<int>(m_samples.size()) / m_channels;
  m_ready.store(true, std::memory_order_release);
}

AudioClip::AudioClip(std::string name, int frames, Fill fill, int channels)
    : m_name(std::move(name)),
      m_channels(channels == 2 ? 2 : 1),
      m_frames(std::max(frames, 0)),
      m_fill(std::move(fill)) {
  assert((channels == 1 || channels == 2) && "clips are mono or stereo");
}

void AudioClip::clampSamples() const {
  for (float& s : m_samples) s = std::clamp(s, -1.0f, 1.0f);
}

void AudioClip::prepare() const {
  if (ready()) return;
  // Threads that arrive during the fill wait here until it is done.
  std::call_once(m_once, [this] {
    const size_t size = static_cast<size_t>(m_frames) * m_channels;
    m_samples.assign(size, 0.0f);
    if (m_fill) m_fill(m_samples);
    assert(m_samples.size() == size && "a clip's fill keeps the buffer's size");
    // Where asserts are compiled out, this still holds the buffer to the size that m_frames
    // promises to readers.
    m_samples.resize(size);
    clampSamples();
    // Releases whatever the function captured.
    m_fill = nullptr;
    m_ready.store(true, std::memory_order_release);
  });
}

AudioClipPtr AudioClip::create(std::string name, std::vector<float> samples, int channels) {
  return std::make_shared<const AudioClip>(std::move(name), std::move(samples), channels);
}

AudioClipPtr AudioClip::createLazy(std::string name, int frames, Fill fill, int channels) {
  return std::make_shared<const AudioClip>(std::move(name), frames, std::move(fill), channels);
}

}  // namespace eng
