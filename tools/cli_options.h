// The zindrel executable's flags.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tools {

// Longest run, screenshot time or stand-in delay a flag may ask for (game seconds), and the
// shortest headless frame.
inline constexpr double kMaxRunSeconds = 3600.0;
inline constexpr float kMinFrameDt = 0.001f;

struct CliOptions {
  bool headless = false;
  std::string dataDir;           // empty: the default data folder
  std::string scene;             // empty: the first registered scene (the boot scene)
  std::optional<double> runFor;  // seconds of game time
  std::string script;            // scenario file
  std::optional<int> level;      // 1..10, or 0 for the free mode
  bool autopilot = false;
  std::string replay;      // a recorded run to fly again (with --headless)
  std::string screenshot;  // PNG file
  double at = 3.0;         // seconds of game time before the screenshot
  bool atGiven = false;
  std::string platform = "desktop";  // "desktop" or "android"
  std::string ads;                   // advertising stand-in readiness: ready | never | delay:S
  std::string store;                 // store stand-in answer: ask | confirm | cancel | fail
  std::string testMode;              // start-up target: gameplay | stub_test | test_bed (empty: the build's)
  float frameDt = 1.0f / 60.0f;      // headless frame length
  std::optional<unsigned long long> seed;
  bool fullscreen = false;
  int windowWidth = 1280;  // --window WxH: the window and --screenshot pictures
  int windowHeight = 720;
  bool devOverlay = false;  // the developer overlay (F1) shown from the start
  bool verbose = false;
  bool help = false;
};

struct CliResult {
  CliOptions options;
  std::string error;  // non-empty: print usage and exit 2
};

CliResult parseCli(const std::vector<std::string>& args);  // args without the program name
std::string usage();

// Makes the --data-dir folder if it is missing; the reason when it is not a folder the game can
// write in ("" for none given: the default folder).
std::string checkDataDir(const std::string& dir);

}  // namespace tools
