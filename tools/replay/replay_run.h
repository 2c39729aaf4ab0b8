// `zindrel --headless --replay FILE`: flies a recorded run (a best-run file) again from its
// inputs alone, not its poses, and checks that the flight ends where the recording did.
//
// The run is flown the way `--autopilot` flies a level, with the recording's level, plane, seed
// and frame length, in a fresh temporary data folder (or --data-dir), so the player's own save
// and best runs are never touched. From the countdown on, each physics step gets the recorded
// inputs and hold; gates, countdown and collisions are the game's own. It prints the same
// result line as `--autopilot`, then a line comparing the final pose with the recorded one.
//
// Exit codes: 0 completed with the recorded final pose, bit for bit; 1 anything else; 2 a file
// that is not a sane run (another version, truncated, absurd values, no such level or plane).
#pragma once

#include <iosfwd>

#include "tools/cli_options.h"

namespace tools {

int runReplay(const CliOptions& o, std::ostream& out, std::ostream& err);

}  // namespace tools
