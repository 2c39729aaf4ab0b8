// `zindrel --headless --autopilot --level N`: fly the level with the autopilot and report.
#pragma once

#include <iosfwd>
#include <string>

#include "src/data/enums.h"

namespace eng {
class World;
}

namespace tools {

struct AutopilotReport {
  LevelState state = LevelState::Playing;  // how the attempt ended (Playing: it did not end)
  int level = 0;                           // Data.tempLevel.id
  int timeLeft = 0;                        // seconds on the countdown when it ended
  int passed = 0;                          // gates passed
  int total = 0;                           // gates in the course
  double seconds = 0;                      // game time flown
  std::string line() const;                // "result: Completed level=3 time_left=41 checkpoints=12/12"
};

const char* levelStateName(LevelState s);

// Runs a world in which the level has been asked for (see CommandLineLevelStarter) until the
// attempt ends — then a little longer, so that the ending's reward, unlock and save happen —
// or until `limitSeconds` of game time pass. The autopilot is engaged as soon as the plane
// exists (unless `engage` is false: the replay tool flies the plane itself). In the free mode
// (no countdown) it flies for `limitSeconds` and reports Playing.
AutopilotReport flyWithAutopilot(eng::World& world, double limitSeconds, float frameDt, bool engage = true);

// For a windowed run or a screenshot: the autopilot takes every attempt's plane as soon as it
// exists (restarts and later levels included), for as long as the world runs. Asking again
// changes nothing.
void keepAutopilotEngaged(eng::World& world);

}  // namespace tools
