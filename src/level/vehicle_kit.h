// The vehicle component of a car-controller kit, as far as the player controller uses it: an
// engine-sound switch with its audio mode, and a can-control flag. The planes carry none; a
// ground vehicle in scene content would.
#pragma once

#include "engine/core/component.h"

class VehicleKitController : public eng::Component {
 public:
  enum class AudioMode { Off, TwoSource };

  bool canControl = true;
  AudioMode audioMode = AudioMode::TwoSource;
  bool engineSoundOn = true;
};
