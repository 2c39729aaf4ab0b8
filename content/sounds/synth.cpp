#include "content/sounds/synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace content::synth {
namespace {

constexpr float kTwoPi = 6.28318530718f;

// Every waveform but noise is a function of the phase within its cycle, so each is read from a
// table of one cycle with linear interpolation: a few instructions a sample instead of one to
// six sines (a clip is synthesised at boot, millions of samples).
constexpr int kTableBits = 12;
constexpr int kTable = 1 << kTableBits;

float shapeAt(Wave w, float p) {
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
      return 0;
  }
  return 0;
}

using Table = std::array<float, kTable + 1>;  // one cycle and the first sample again

const Table& tableOf(Wave w) {
  static const auto tables = [] {
    std::array<Table, 5> t{};
    for (int k = 0; k < 5; ++k)
      for (int i = 0; i <= kTable; ++i)
        t[k][i] = shapeAt(static_cast<Wave>(k), static_cast<float>(i % kTable) / kTable);
    return t;
  }();
  return tables[static_cast<int>(w)];
}

// phase: the position in the cycle as a 32-bit fraction (wrapping is the cycle repeating).
float read(const Table& t, std::uint32_t phase) {
  constexpr int kFracBits = 32 - kTableBits;
  const std::uint32_t i = phase >> kFracBits;
  const float f = static_cast<float>(phase & ((1u << kFracBits) - 1)) * (1.0f / (1u << kFracBits));
  return t[i] + f * (t[i + 1] - t[i]);
}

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

}  // namespace

int framesFor(float seconds) { return static_cast<int>(std::ceil(seconds * kRate)); }

std::vector<float> silence(float seconds) { return std::vector<float>(static_cast<size_t>(framesFor(seconds)), 0.0f); }

float midi(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }

void add(std::vector<float>& buf, const Note& n, bool wrap) {
  if (buf.empty()) return;
  const float total = n.length + n.env.release;
  const auto frames = static_cast<size_t>(total * kRate);
  const auto first = static_cast<size_t>(std::max(0.0f, n.start) * kRate);
  std::uint32_t noise = 0x9e3779b9u ^ static_cast<std::uint32_t>(n.freq * 7.0f);
  const float alpha = 0.02f + 0.98f * std::clamp(n.brightness, 0.0f, 1.0f);
  const Table& sine = tableOf(Wave::Sine);
  const Table* shape = n.wave == Wave::Noise ? nullptr : &tableOf(n.wave);
  // A glide is exponential in time over the note: the frequency is multiplied by the same
  // factor every sample (in double, so a long note ends where it should).
  double f = n.freq;
  const double glide =
      n.freqEnd > 0 ? std::pow(static_cast<double>(n.freqEnd) / n.freq, 1.0 / std::max(total * kRate, 1e-4f * kRate))
                    : 1.0;
  // Vibrato: a 5.5 Hz sine moving the pitch by up to `vibrato` semitones; 2^x for so small an x
  // is its second-order series.
  constexpr double kCycle = 4294967296.0;  // a whole cycle in the 32-bit phase
  const auto vibStep = static_cast<std::uint32_t>(5.5 / kRate * kCycle);
  const float vibDepth = n.vibrato / 12.0f * 0.69314718f;
  // The envelope's segments, worked out once.
  const Envelope& e = n.env;
  const float attackEnd = e.attack, decayEnd = e.attack + e.decay;
  const float atEnd = envelopeAt(e, n.length, n.length + 1.0f);
  const float release = std::max(e.release, 1e-4f);
  std::uint32_t phase = 0, vib = 0;
  float low = 0;
  for (size_t i = 0; i < frames; ++i) {
    const float t = static_cast<float>(i) / kRate;
    double fi = f;
    if (n.vibrato > 0) {
      const float x = vibDepth * read(sine, vib);
      vib += vibStep;
      fi *= 1.0f + x + 0.5f * x * x;
    }
    phase += static_cast<std::uint32_t>(static_cast<std::int64_t>(fi * (kCycle / kRate)));
    f *= glide;
    float raw;
    if (shape)
      raw = read(*shape, phase);
    else {
      noise = noise * 1664525u + 1013904223u;
      raw = static_cast<float>(noise >> 8) / 8388608.0f - 1.0f;
    }
    low += alpha * (raw - low);
    float level;
    if (t > n.length) {
      const float r = (t - n.length) / release;
      level = r >= 1 ? 0 : atEnd * (1 - r) * (1 - r);
    } else if (t < attackEnd)
      level = t / e.attack;
    else if (t < decayEnd)
      level = 1.0f - (1.0f - e.sustain) * (t - e.attack) / e.decay;
    else
      level = e.sustain;
    const float s = low * level * n.gain;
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
