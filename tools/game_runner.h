// Running the whole game from the command line: boot, optional level start, scripts, the
// virtual clock. Shared by the executable (headless and windowed) and the tests.
#pragma once

#include <iosfwd>
#include <string>

#include "tools/cli_options.h"

namespace eng {
class World;
}

namespace tools {

// Applies --platform, --ads and --store to the platform layer; an error text when one is bad.
std::string configurePlatform(const CliOptions& o);

// Registers the game's scenes, points the data folder and analytics file where the options
// say, seeds the generator, and asks for the start scene (taking effect with the first tick).
void bootWorld(eng::World& world, const CliOptions& o);

// Every run mode first checks that --scene, when given, names a scene (exit code 2 if not).
//
// Headless: boots, then runs the script / level / autopilot / run-for the options ask for.
// Returns the process exit code.
int runHeadless(const CliOptions& o, std::ostream& out);

// In a window until the player quits (or --run-for seconds of real time pass).
int runWindowed(const CliOptions& o, std::ostream& out);

// --script without --headless: the same run as headless, on the virtual clock, with a hidden
// window (under xvfb-run or SDL's offscreen driver) in which `shot FILE` renders the frame.
int runScriptInWindow(const CliOptions& o, std::ostream& out);

// Boots, advances to --at seconds of game time, writes the frame to --screenshot as PNG.
int runScreenshot(const CliOptions& o, std::ostream& out);

}  // namespace tools
