#include "content/sounds/synth.h"

#include <algorithm>
#include <cmath>

namespace content::synth {
namespace {

constexpr float kTwoPi = 6.28318530718f;

float envelopeAt(const Envelope& e, float t, float length) {
  if (t < 0) return 0;
  float level;
  if (t < e.attack)
    level = t / e.attack;
  else if (t < e.attack + e.decay)
    level = 1.0f - (1.0f - e.sustain) * (t - e.attack) / e.decay;
  else
    level = e.sustain;
  if (t > length) {
    // Release from wherever the note was at its end.
    const float atEnd = envelopeAt(e, length, length + 1.0f);
    const float r = (t - length) / std::max(e.release, 1e-4f);
    level = r >= 1 ? 0 : atEnd * (1 - r) * (1 - r);
  }
  return level;
}

float waveAt(Wave w, float phase, std::uint32_t& noise) {
  const float p = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine:
      return std::sin(kTwoPi * p);
    case Wave::Triangle:
      return 1.0f - 4.0f * std::fabs(p - 0.5f);
    case Wave::Soft:
      return std::tanh(2.5f * std::sin(kTwoPi * p)) * 0.8f;
    case Wave::Saw: {
      // Band-limited enough for these pitches: the first six harmonics.
      float s = 0;
      for (int k = 1; k <= 6; ++k) s += std::sin(kTwoPi * p * static_cast<float>(k)) / static_cast<float>(k);
      return s * 0.55f;
    }
    case Wave::Bell:
      // Inharmonic partials of a small bell.
      return 0.6f * std::sin(kTwoPi * p) + 0.25f * std::sin(kTwoPi * p * 2.76f) + 0.15f * std::sin(kTwoPi * p * 5.4f);
    case Wave::Noise:
      noise = noise * 1664525u + 1013904223u;
      return static_cast<float>(noise >> 8) / 8388608.0f - 1.0f;
  }
  return 0;
}

}  // namespace

std::vector<float> silence(float seconds) {
  return std::vector<float>(static_cast<size_t>(std::ceil(seconds * kRate)), 0.0f);
}

float midi(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }

void add(std::vector<float>& buf, const Note& n, bool wrap) {
  if (buf.empty()) return;
  const float total = n.length + n.env.release;
  const auto frames = static_cast<size_t>(total * kRate);
  const auto first = static_cast<size_t>(std::max(0.0f, n.start) * kRate);
  std::uint32_t noise = 0x9e3779b9u ^ static_cast<std::uint32_t>(n.freq * 7.0f);
  const float alpha = 0.02f + 0.98f * std::clamp(n.brightness, 0.0f, 1.0f);
  float phase = 0, low = 0;
  for (size_t i = 0; i < frames; ++i) {
    const float t = static_cast<float>(i) / kRate;
    float f = n.freq;
    if (n.freqEnd > 0) f = n.freq * std::pow(n.freqEnd / n.freq, std::min(1.0f, t / std::max(total, 1e-4f)));
    if (n.vibrato > 0) f *= std::pow(2.0f, n.vibrato / 12.0f * std::sin(kTwoPi * 5.5f * t));
    phase += f / kRate;
    const float raw = waveAt(n.wave, phase, noise);
    low += alpha * (raw - low);
    const float s = low * envelopeAt(n.env, t, n.length) * n.gain;
    size_t at = first + i;
    if (at >= buf.size()) {
      if (!wrap) break;
      at %= buf.size();
    }
    buf[at] += s;
  }
}

void normalise(std::vector<float>& buf, float peak, bool loops) {
  float m = 0;
  for (float s : buf) m = std::max(m, std::fabs(s));
  if (m <= 0) return;
  const float k = peak / m;
  for (float& s : buf) s *= k;
  if (loops) return;
  const size_t fade = std::min(buf.size() / 4, static_cast<size_t>(kRate / 200));  // 5 ms
  for (size_t i = 0; i < fade; ++i) {
    const float g = static_cast<float>(i) / static_cast<float>(fade);
    buf[buf.size() - 1 - i] *= g;
  }
}

}  // namespace content::synth
