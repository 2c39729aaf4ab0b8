// The two music loops: four bars each, with every note's tail wrapped over the loop point so
// the loop joins without a click.
#include "content/sounds/recipes.h"
#include "content/sounds/sound_clips.h"
#include "content/sounds/synth.h"

namespace content::sounds {
namespace {

using synth::Envelope;
using synth::midi;
using synth::Note;
using synth::Wave;

struct Chord {
  int root;      // bass note
  int tones[3];  // the triad above it
};

// Menu: 96 BPM, C - Am - F - G, a warm pad, a walking bass and a slow bell arpeggio.
constexpr float kMenuBeat = 60.0f / 96.0f, kMenuBar = 4 * kMenuBeat;
void fillMenuLoop(std::vector<float>& b) {
  constexpr float beat = kMenuBeat, bar = kMenuBar;
  const Chord chords[4] = {{48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}}, {43, {59, 62, 67}}};
  const Envelope pad{0.35f, 0.5f, 0.7f, 0.6f};
  const Envelope pluck{0.004f, 0.25f, 0.25f, 0.35f};
  const Envelope bass{0.01f, 0.2f, 0.6f, 0.12f};
  for (int c = 0; c < 4; ++c) {
    const float t0 = static_cast<float>(c) * bar;
    for (int tone : chords[c].tones)
      synth::add(b, {t0, bar - 0.3f, midi(tone), 0, 0.10f, Wave::Triangle, pad, 0.05f, 0.5f}, true);
    for (int k = 0; k < 4; ++k) {
      const int note = chords[c].root + (k == 2 ? 7 : 0);
      synth::add(b, {t0 + k * beat, beat * 0.8f, midi(note), 0, 0.28f, Wave::Triangle, bass}, true);
    }
    // Arpeggio in eighths: up the chord and an octave higher.
    const int arp[8] = {chords[c].tones[0] + 12, chords[c].tones[1] + 12, chords[c].tones[2] + 12,
                        chords[c].tones[1] + 12, chords[c].tones[0] + 24, chords[c].tones[2] + 12,
                        chords[c].tones[1] + 12, chords[c].tones[2] + 12};
    for (int k = 0; k < 8; ++k)
      synth::add(b, {t0 + k * beat / 2, beat * 0.3f, midi(arp[k]), 0, 0.09f, Wave::Bell, pluck}, true);
  }
  synth::normalise(b, 0.45f, true);
}

// Game play: 132 BPM, Am - F - C - G, eighth-note bass, kick and hat, a pulsing lead.
constexpr float kGameBeat = 60.0f / 132.0f, kGameBar = 4 * kGameBeat;
void fillGameLoop(std::vector<float>& b) {
  constexpr float beat = kGameBeat, bar = kGameBar;
  const Chord chords[4] = {{45, {57, 60, 64}}, {41, {57, 60, 65}}, {48, {55, 60, 64}}, {43, {55, 59, 62}}};
  const Envelope bass{0.004f, 0.08f, 0.5f, 0.05f};
  const Envelope lead{0.005f, 0.1f, 0.4f, 0.08f};
  const Envelope kick{0.001f, 0.12f, 0.0f, 0.05f};
  const Envelope hat{0.0005f, 0.03f, 0.0f, 0.02f};
  const Envelope pad{0.2f, 0.4f, 0.6f, 0.3f};
  for (int c = 0; c < 4; ++c) {
    const float t0 = static_cast<float>(c) * bar;
    for (int k = 0; k < 8; ++k) {
      const int note = chords[c].root + ((k % 4 == 3) ? 12 : 0);
      synth::add(b, {t0 + k * beat / 2, beat * 0.35f, midi(note), 0, 0.30f, Wave::Saw, bass, 0, 0.3f}, true);
      synth::add(b, {t0 + k * beat / 2 + beat / 4, 0.005f, 8000, 0, 0.06f, Wave::Noise, hat, 0, 0.9f}, true);
    }
    for (int k = 0; k < 4; ++k) synth::add(b, {t0 + k * beat, 0.02f, 150, 45, 0.55f, Wave::Sine, kick}, true);
    for (int tone : chords[c].tones)
      synth::add(b, {t0, bar - 0.2f, midi(tone), 0, 0.06f, Wave::Saw, pad, 0, 0.25f}, true);
    // Lead: a syncopated figure on the chord tones, answered an octave up in the last bar.
    const int up = c == 3 ? 24 : 12;
    const float rhythm[5] = {0, 0.75f, 1.5f, 2.5f, 3.0f};
    const int pick[5] = {0, 1, 2, 1, 0};
    for (int k = 0; k < 5; ++k)
      synth::add(b,
                 {t0 + rhythm[k] * beat, beat * 0.4f, midi(chords[c].tones[pick[k]] + up), 0, 0.12f, Wave::Soft, lead,
                  0.08f, 0.5f},
                 true);
  }
  synth::normalise(b, 0.5f, true);
}

}  // namespace

const Recipe kMenuLoop{"menuLoop", 4 * kMenuBar, fillMenuLoop};
const Recipe kGameLoop{"gameLoop", 4 * kGameBar, fillGameLoop};

eng::AudioClipPtr menuLoop() {
  static const auto c = makeLazy(kMenuLoop);
  return c;
}
eng::AudioClipPtr gameLoop() {
  static const auto c = makeLazy(kGameLoop);
  return c;
}

}  // namespace content::sounds
