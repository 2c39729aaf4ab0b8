// The eight effect sounds.
#include "content/sounds/recipes.h"
#include "content/sounds/sound_clips.h"
#include "content/sounds/synth.h"

namespace content::sounds {
namespace {

using synth::Envelope;
using synth::midi;
using synth::Note;
using synth::Wave;

// Synthesises the effect sounds in code. Each fill function adds its notes to a sample buffer and
// then normalises the sum, which has to come last because a note added later would change the
// level. A recipe pairs a fill function with a name and a length in seconds, and makeLazy or
// makeNow turns it into a clip. The accessors at the end use the lazy way and keep one clip for
// each sound.
void fillTap(std::vector<float>& b) {
  synth::add(b, {0, 0.004f, 1800, 900, 0.8f, Wave::Sine, {0.001f, 0.02f, 0.0f, 0.02f}});
  synth::add(b, {0, 0.002f, 4000, 0, 0.15f, Wave::Noise, {0.0005f, 0.006f, 0.0f, 0.004f}, 0, 0.5f});
  synth::normalise(b, 0.5f, false);
}

// The second note enters at 0.07 s, just after the first's 0.06 s, so it sounds over the first
// one's 0.25 s release.
void fillCoins(std::vector<float>& b) {
  const Envelope ping{0.002f, 0.05f, 0.35f, 0.25f};
  synth::add(b, {0.00f, 0.06f, midi(83), 0, 0.5f, Wave::Soft, ping, 0, 0.6f});  // B5
  synth::add(b, {0.07f, 0.10f, midi(88), 0, 0.5f, Wave::Soft, ping, 0, 0.6f});  // E6
  synth::normalise(b, 0.6f, false);
}

void fillBuy(std::vector<float>& b) {
  const int notes[] = {72, 76, 79, 84};  // C5 E5 G5 C6
  // Notes start 0.07 s apart; the last is held for 0.25 s instead of 0.06 s to close the run.
  for (int i = 0; i < 4; ++i)
    synth::add(b, {0.07f * static_cast<float>(i),
                   i == 3 ? 0.25f : 0.06f,
                   midi(notes[i]),
                   0,
                   0.4f,
                   Wave::Bell,
                   {0.003f, 0.08f, 0.4f, 0.35f}});
  synth::normalise(b, 0.6f, false);
}

void fillLocked(std::vector<float>& b) {
  const Envelope buzz{0.005f, 0.03f, 0.8f, 0.04f};
  // Each buzz is two saws about a semitone apart, which makes it rough: 110 against 116.5 beats
  // 6.5 times a second. The second pair is about two semitones lower.
  synth::add(b, {0.00f, 0.10f, 110, 0, 0.5f, Wave::Saw, buzz, 0, 0.35f});
  synth::add(b, {0.00f, 0.10f, 116.5f, 0, 0.3f, Wave::Saw, buzz, 0, 0.35f});
  synth::add(b, {0.17f, 0.12f, 98, 0, 0.5f, Wave::Saw, buzz, 0, 0.35f});
  synth::add(b, {0.17f, 0.12f, 103.8f, 0, 0.3f, Wave::Saw, buzz, 0, 0.35f});
  synth::normalise(b, 0.55f, false);
}

void fillCheckpoint(std::vector<float>& b) {
  const Envelope bell{0.002f, 0.1f, 0.3f, 0.5f};
  synth::add(b, {0.00f, 0.10f, midi(81), 0, 0.45f, Wave::Bell, bell});  // A5
  synth::add(b, {0.09f, 0.20f, midi(88), 0, 0.45f, Wave::Bell, bell});  // E6
  synth::normalise(b, 0.6f, false);
}

void fillLevelCleared(std::vector<float>& b) {
  const Envelope brass{0.02f, 0.08f, 0.75f, 0.12f};
  const int melody[] = {67, 72, 76, 79};  // G4 C5 E5 G5, then a held C6 chord
  // Starts at 0, 0.14, 0.28 and 0.42 s, so the 0.12 s release of each note runs into the next.
  for (int i = 0; i < 4; ++i)
    synth::add(b, {0.14f * static_cast<float>(i), 0.10f, midi(melody[i]), 0, 0.35f, Wave::Saw, brass, 0, 0.45f});
  const Envelope held{0.03f, 0.2f, 0.7f, 0.6f};
  for (int n : {72, 76, 79, 84}) synth::add(b, {0.58f, 0.75f, midi(n), 0, 0.22f, Wave::Saw, held, 0.12f, 0.4f});
  synth::add(b, {0.58f, 0.75f, midi(48), 0, 0.3f, Wave::Triangle, held});
  synth::normalise(b, 0.7f, false);
}

void fillLevelFailed(std::vector<float>& b) {
  const Envelope step{0.01f, 0.05f, 0.7f, 0.08f};
  const int fall[] = {67, 66, 65};  // G4 F#4 F4, then a long E4
  for (int i = 0; i < 3; ++i)
    synth::add(b, {0.22f * static_cast<float>(i), 0.16f, midi(fall[i]), 0, 0.35f, Wave::Soft, step, 0, 0.5f});
  // Enters at 0.66 s, keeping the 0.22 s step of the three notes before it, and slides down a
  // semitone from 64 to 63 over a bass two octaves below.
  synth::add(b, {0.66f, 0.6f, midi(64), midi(63), 0.35f, Wave::Soft, {0.01f, 0.1f, 0.7f, 0.45f}, 0.25f, 0.5f});
  synth::add(b, {0.66f, 0.6f, midi(40), 0, 0.3f, Wave::Triangle, {0.01f, 0.1f, 0.6f, 0.45f}});
  synth::normalise(b, 0.65f, false);
}

void fillLandmine(std::vector<float>& b) {
  // Three layers from the same instant: a sine falling from 120 to 35 for the thump, long noise
  // for the rumble, and a very short noise burst for the crack.
  synth::add(b, {0, 0.05f, 120, 35, 0.9f, Wave::Sine, {0.002f, 0.25f, 0.0f, 0.3f}});
  synth::add(b, {0, 0.08f, 1000, 0, 0.6f, Wave::Noise, {0.001f, 0.15f, 0.35f, 1.1f}, 0, 0.08f});
  synth::add(b, {0, 0.02f, 3000, 0, 0.3f, Wave::Noise, {0.0005f, 0.05f, 0.0f, 0.05f}, 0, 0.7f});
  synth::normalise(b, 0.8f, false);
}

}  // namespace

const Recipe kTap{"tap", 0.06f, fillTap};
const Recipe kCoins{"coins", 0.45f, fillCoins};
const Recipe kBuy{"buy", 0.9f, fillBuy};
const Recipe kLocked{"locked", 0.36f, fillLocked};
const Recipe kCheckpoint{"checkpoint", 0.9f, fillCheckpoint};
const Recipe kLevelCleared{"levelCleared", 2.0f, fillLevelCleared};
const Recipe kLevelFailed{"levelFailed", 1.8f, fillLevelFailed};
const Recipe kLandmine{"landmine", 1.5f, fillLandmine};

// Passes the fill function on uncalled, with the frame count worked out beforehand from the
// recipe's length.
eng::AudioClipPtr makeLazy(const Recipe& r) {
  return eng::AudioClip::createLazy(r.name, synth::framesFor(r.seconds), r.fill);
}

// Fills the buffer at once. It starts from silence because the fill functions add to what is
// already there.
eng::AudioClipPtr makeNow(const Recipe& r) {
  auto b = synth::silence(r.seconds);
  r.fill(b);
  return eng::AudioClip::create(r.name, std::move(b));
}

// The static clip is made on the first call and later calls return the same handle; the other
// accessors work alike.
eng::AudioClipPtr tap() {
  static const auto c = makeLazy(kTap);
  return c;
}
eng::AudioClipPtr coins() {
  static const auto c = makeLazy(kCoins);
  return c;
}
eng::AudioClipPtr buy() {
  static const auto c = makeLazy(kBuy);
  return c;
}
eng::AudioClipPtr locked() {
  static const auto c = makeLazy(kLocked);
  return c;
}
eng::AudioClipPtr checkpoint() {
  static const auto c = makeLazy(kCheckpoint);
  return c;
}
eng::AudioClipPtr levelCleared() {
  static const auto c = makeLazy(kLevelCleared);
  return c;
}
eng::AudioClipPtr levelFailed() {
  static const auto c = makeLazy(kLevelFailed);
  return c;
}
eng::AudioClipPtr landmine() {
  static const auto c = makeLazy(kLandmine);
  return c;
}

}  // namespace content::sounds
