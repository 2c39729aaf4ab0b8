// How each of the game's clips is made: its name, its length and the function that writes its
// samples into a silent buffer of that length. sound_clips.h hands out clips made lazily from
// these (the samples exist only once something will hear them); makeNow() makes one at once,
// with the same samples.
#pragma once

#include <vector>

#include "engine/audio/audio_clip.h"

namespace content::sounds {

struct Recipe {
  const char* name;
  float seconds;                          // the clip's length
  void (*fill)(std::vector<float>& buf);  // adds the notes into buf, then normalises it
};

extern const Recipe kTap, kCoins, kBuy, kLocked, kCheckpoint, kLevelCleared, kLevelFailed, kLandmine;
extern const Recipe kMenuLoop, kGameLoop;

eng::AudioClipPtr makeLazy(const Recipe& r);  // samples made when first needed
eng::AudioClipPtr makeNow(const Recipe& r);   // samples made before it returns

}  // namespace content::sounds
