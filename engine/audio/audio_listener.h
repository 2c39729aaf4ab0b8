// AudioListener: the point from which positional sound is heard, and the global volume.
//
// One enabled listener counts (the most recently enabled one). Without an enabled listener,
// or while AudioListener::pause is set, positional sound is silent; 2D sound (spatialBlend 0,
// the music and menu effects) is always heard. The pause flag and the global volume are
// class-wide, as in a game engine, and belong to the current world's audio.
#pragma once

#include "engine/core/component.h"

namespace eng {

class AudioListener : public Component {
 public:
  void onEnable() override;
  void onDisable() override;

  // Class-wide state of the current world's audio.
  static void setPause(bool paused);  // silences positional sound while true
  static bool pause();
  static void setVolume(float v);  // 0..1, scales everything that plays
  static float volume();
};

}  // namespace eng
