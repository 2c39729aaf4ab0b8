// The game's sounds, synthesised once and shared: eight short effects and two music loops,
// all mono PCM at 44.1 kHz. The sound manager's template puts them on the manager. Each clip
// is made lazily (content/sounds/recipes.h): its samples are synthesised only once something
// will hear it, so a run without a sound device never spends the time.
#pragma once

#include "engine/audio/audio_clip.h"

namespace content::sounds {

eng::AudioClipPtr tap();           // a soft click for every button
eng::AudioClipPtr coins();         // two bright coin pings
eng::AudioClipPtr buy();           // a rising bell arpeggio
eng::AudioClipPtr locked();        // a low double buzz
eng::AudioClipPtr checkpoint();    // a two-note chime
eng::AudioClipPtr levelCleared();  // a short brass fanfare
eng::AudioClipPtr levelFailed();   // a falling sting
eng::AudioClipPtr landmine();      // a thump and a rumble
eng::AudioClipPtr menuLoop();      // four calm bars, loops seamlessly
eng::AudioClipPtr gameLoop();      // four driving bars, loops seamlessly

}  // namespace content::sounds
