// Self-hiding timer: each time its object is shown, it hides the object again after `time`
// seconds of game time. Hiding it earlier cancels the pending hide, so the next showing gets
// a fresh full-length timer.
#pragma once

#include <cstdint>

#include "engine/core/component.h"

class AutoDisable : public eng::Component {
 public:
  std::int32_t time = 0;  // seconds, authored

  void onEnable() override;
  void onDisable() override;
  void disable();  // hide the object now
};
