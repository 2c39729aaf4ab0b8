// Keyboard flight input: W/S throttle, D/A yaw, I/K pitch, L/J roll, V view switch, or the keys
// the player bound on the controls page (taken at once, also mid-flight), with that page's
// sensitivity and pitch inversion on the published steering.
//
// Each axis moves towards the end of a held key, and back to 0 when released, at `sensitive`
// units per second: smooth values out of on/off keys. Held flags follow the key-down and key-up
// edges, not the key's level, so a key already down when the provider starts counts as released
// until it is pressed again.
#pragma once

#include <cstdint>

#include "engine/core/input.h"
#include "src/flight/fighter_base_input_system.h"

namespace Korvane::FighterGame {

class FighterHardwareInputSystem : public FighterBaseInputSystem {
 public:
  struct HardwareAxis {
    eng::Key positiveButton = eng::Key::None;
    eng::Key negativeButton = eng::Key::None;
    bool positiveButtonIsDown = false;
    bool negativeButtonIsDown = false;
    HardwareAxis(eng::Key positive, eng::Key negative) : positiveButton(positive), negativeButton(negative) {}
  };

  HardwareAxis engineAxis{eng::Key::W, eng::Key::S};
  HardwareAxis yawAxis{eng::Key::D, eng::Key::A};
  HardwareAxis rollAxis{eng::Key::L, eng::Key::J};
  HardwareAxis pitchAxis{eng::Key::I, eng::Key::K};
  eng::Key switchViewButton = eng::Key::V;
  float sensitive = 3;

  void update() override;
  float UpdateAxisInput(HardwareAxis& hardwareAxis, float axisValue) const;  // one frame of one axis

 private:
  void applyBindings();
  std::uint64_t m_BindingsRevision = 0;  // preferences revision + 1 last taken; 0 none yet
  float m_EngineInputValue = 0;
  float m_YawInputValue = 0;
  float m_RollInputValue = 0;
  float m_PitchInputValue = 0;
};

}  // namespace Korvane::FighterGame
