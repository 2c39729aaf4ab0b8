// A few synthesiser pieces for the game's sounds: notes are added into a mono buffer at a
// time offset, each with its own waveform and envelope. Deterministic (noise comes from a
// fixed-seed generator of its own, never from the game's shared random numbers).
#pragma once

#include <cstdint>
#include <vector>

namespace content::synth {

constexpr int kRate = 44100;

enum class Wave { Sine, Triangle, Soft, Saw, Bell, Noise };

struct Envelope {
  float attack = 0.005f;  // seconds to full level
  float decay = 0.1f;     // seconds from full level down to `sustain`
  float sustain = 0.6f;   // level held until the note's length
  float release = 0.1f;   // seconds to silence after the note's length
};

struct Note {
  float start = 0;      // seconds into the buffer
  float length = 0.2f;  // seconds before the release begins
  float freq = 440;     // Hz at the start
  float freqEnd = 0;    // Hz at the end of the note (0 = no glide)
  float gain = 0.3f;
  Wave wave = Wave::Sine;
  Envelope env;
  float vibrato = 0;     // depth in semitones, at 5.5 Hz
  float brightness = 1;  // 0..1: one-pole low-pass from dull to open
};

// Frames in `seconds` of sound, and a buffer of that many silent samples.
int framesFor(float seconds);
std::vector<float> silence(float seconds);

// Adds a note; samples past the end of the buffer are dropped, or wrapped to its start when
// `wrap` is set (so a looping tune can let a note ring over the loop point).
void add(std::vector<float>& buf, const Note& n, bool wrap = false);

// Frequency of a note by semitones from A4 (440 Hz): midi-style, 69 = A4.
float midi(int note);

// Scales the buffer so its peak is `peak`; a clip that does not loop gets a 5 ms fade at its end.
void normalise(std::vector<float>& buf, float peak, bool loops);

}  // namespace content::synth
