/*
 * Turns the argument list into a CliResult and holds the usage text and the data folder check.
 * parseCli walks the arguments once, checking the form of each value as it stores it, then tests
 * which flags may go together, and last calls checkOptions for the upper limits and window rules.
 * The first failure ends the parse with its text in the result's error; an empty error means
 * success. Parsing touches no files: checkDataDir does that and has to be called separately.
 */
#include "tools/cli_options.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <filesystem>

namespace tools {
namespace {

// Accepts only text that is a finite number from end to end. std::stod throws on text without a
// number or out of range, and stops quietly at trailing text, so "3s" gives used 1 against size 2
// and is refused. It also reads "inf" and "nan", which isfinite turns away. On failure `out` may
// already have changed.
bool parseDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  size_t used = 0;
  try {
    out = std::stod(s, &used);
  } catch (...) {
    return false;
  }
  return used == s.size() && std::isfinite(out);
}

// from_chars skips no spaces and takes no plus sign, so " 5" and "+5" fail, as do empty text and
// values too large for long long. The end pointer test refuses "5x".
bool parseInt(const std::string& s, long long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Checks the form only; the upper limit on the delay is left to checkOptions. "delay:2.5" passes
// because the text after the six characters of the prefix reads as 2.5.
bool validAds(const std::string& v) {
  if (v == "ready" || v == "never") return true;
  double d = 0;
  return v.rfind("delay:", 0) == 0 && parseDouble(v.substr(6), d) && d >= 0;
}

// "1280x720": each side 16..8192 pixels.
bool parseSize(const std::string& s, int& w, int& h) {
  // Splits at the first x, so "1280x720x2" leaves "720x2" for the height, which parseInt refuses.
  // The outputs are written only once both sides have passed.
  const size_t x = s.find('x');
  long long a = 0, b = 0;
  if (x == std::string::npos || !parseInt(s.substr(0, x), a) || !parseInt(s.substr(x + 1), b)) return false;
  if (a < 16 || b < 16 || a > 8192 || b > 8192) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

// The bounds of every number a flag takes, and the flags that cannot go together: a run that
// cannot do what it was asked is refused before it starts, never run as something else.
std::string checkOptions(const CliOptions& o) {
  const auto secs = [](double v) { return std::to_string(static_cast<long long>(v)); };
  // Negative values were refused during parsing, so just the upper limit is left to test here.
  if (o.runFor && *o.runFor > kMaxRunSeconds) return "--run-for needs 0-" + secs(kMaxRunSeconds) + " seconds";
  if (o.at > kMaxRunSeconds) return "--at needs 0-" + secs(kMaxRunSeconds) + " seconds";
  // A frame shorter than a millisecond turns any run into millions of frames; one that rounds
  // to zero in single precision would run none.
  if (!(o.frameDt >= kMinFrameDt)) return "--frame-dt needs seconds in [0.001, 0.25]";
  double delay = 0;
  // validAds has already accepted the text, so this parse only recovers the number; "ready",
  // "never" and an unset value skip it.
  if (o.ads.rfind("delay:", 0) == 0 && parseDouble(o.ads.substr(6), delay) && delay > kMaxRunSeconds)
    return "--ads delay:SECONDS needs 0-" + secs(kMaxRunSeconds) + " seconds";
  // Tests whether a level was given, not its value, so free mode, stored as 0, is refused with
  // --scene too.
  if (o.level && !o.scene.empty())
    return "--level starts from the boot scene and the menu; it does not go with --scene";
  if (o.headless && !o.screenshot.empty()) return "--screenshot needs a window; it does not go with --headless";
  if (o.headless && o.fullscreen) return "--fullscreen needs a window; it does not go with --headless";
  if (o.headless && o.devOverlay) return "--dev-overlay needs a window; it does not go with --headless";
  // `at` has a default of 3, so its value cannot tell whether the flag was used; atGiven can.
  if (o.atGiven && o.screenshot.empty()) return "--at goes with --screenshot";
  return {};
}

}  // namespace

std::string usage() {
  return "usage: zindrel [options]\n"
         "  --headless              run without a window or sound device\n"
         "  --data-dir DIR          folder for the save, analytics and store files\n"
         "  --scene NAME            start in this scene instead of the boot scene\n"
         "  --run-for SECONDS       advance this much game time (0-3600), then exit\n"
         "  --script FILE           run a scenario script, then exit (without --headless: in a hidden window)\n"
         "  --level N|free          start level N (1-10) or the free mode after boot\n"
         "  --autopilot             fly the level with the autopilot (headless: and report the result)\n"
         "  --replay FILE           with --headless: fly a recorded run (a best_run_level_NN.bin) again from its\n"
         "                          inputs and check that it ends where the recording did\n"
         "  --screenshot FILE       render to a PNG file after --at seconds, then exit\n"
         "  --at SECONDS            game time before the screenshot, 0-3600 (default 3)\n"
         "  --platform NAME         desktop (default) or android behaviour\n"
         "  --ads ready|never|delay:SECONDS   advertising stand-in readiness\n"
         "  --store ask|confirm|cancel|fail   store stand-in answer\n"
         "  --test-mode gameplay|stub_test|test_bed   start-up target (default: the build's)\n"
         "  --frame-dt SECONDS      headless frame length, 0.001-0.25 (default 1/60)\n"
         "  --seed N                seed the random generator\n"
         "  --window WxH            window and screenshot size in pixels (default 1280x720)\n"
         "  --fullscreen            open the window full screen\n"
         "  --dev-overlay           show the developer overlay (F1) from the start\n"
         "  --verbose               print debug log lines\n"
         "  --help                  this text\n";
}

std::string checkDataDir(const std::string& dir) {
  if (dir.empty()) return {};
  namespace fs = std::filesystem;
  std::error_code ec;
  // The error code overload keeps this from throwing, and its result is not read: the is_directory
  // test below decides, whether the folder was just made, was there before or could not be made.
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir, ec)) return "--data-dir " + dir + " is not a folder and cannot be made one";
  // Creating files in a folder takes both write and search permission on it, hence the two bits.
  if (::access(dir.c_str(), W_OK | X_OK) != 0) return "--data-dir " + dir + " is a folder the game cannot write in";
  return {};
}

CliResult parseCli(const std::vector<std::string>& args) {
  CliResult r;
  CliOptions& o = r.options;
  // Returns a copy of the result, so the options read before the failure travel with the error
  // text.
  auto fail = [&](std::string e) {
    r.error = std::move(e);
    return r;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the flag's value and advances `i`, so the loop does not read it
    // again as a flag. A next argument starting with "--" counts as a missing value: "--scene
    // --headless" fails instead of naming a scene. A single dash passes, so "-5" reaches the range
    // test of its flag.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless")
      o.headless = true;
    else if (a == "--autopilot")
      o.autopilot = true;
    else if (a == "--fullscreen")
      o.fullscreen = true;
    else if (a == "--dev-overlay")
      o.devOverlay = true;
    else if (a == "--verbose")
      o.verbose = true;
    else if (a == "--help" || a == "-h")
      o.help = true;
    else if (a == "--data-dir") {
      // An empty folder name is refused because an empty dataDir means the default folder
      // everywhere else.
      if (!value(o.dataDir) || o.dataDir.empty()) return fail("--data-dir needs a folder");
    } else if (a == "--scene") {
      if (!value(o.scene)) return fail("--scene needs a name");
    } else if (a == "--script") {
      if (!value(o.script)) return fail("--script needs a file");
    } else if (a == "--replay") {
      if (!value(o.replay)) return fail("--replay needs a file");
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return fail("--screenshot needs a file");
    } else if (a == "--window") {
      if (!value(v) || !parseSize(v, o.windowWidth, o.windowHeight))
        return fail("--window needs WIDTHxHEIGHT in pixels, each 16-8192, e.g. 1280x720");
    } else if (a == "--run-for") {
      double d = 0;
      if (!value(v) || !parseDouble(v, d) || d < 0) return fail("--run-for needs a number of seconds");
      o.runFor = d;
    } else if (a == "--at") {
      if (!value(v) || !parseDouble(v, o.at) || o.at < 0) return fail("--at needs a number of seconds");
      o.atGiven = true;
    } else if (a == "--frame-dt") {
      double d = 0;
      // The range is tested before narrowing to float. A value such as 0.0005 passes here and is
      // refused by checkOptions, which holds the lower limit.
      if (!value(v) || !parseDouble(v, d) || d <= 0 || d > 0.25) return fail("--frame-dt needs seconds in (0, 0.25]");
      o.frameDt = static_cast<float>(d);
    } else if (a == "--level") {
      long long n = 0;
      if (!value(v)) return fail("--level needs 1-10 or free");
      // Free mode is reached only by its word: "0" fails the 1-10 test although 0 is what gets
      // stored.
      if (v == "free")
        o.level = 0;
      else if (parseInt(v, n) && n >= 1 && n <= 10)
        o.level = static_cast<int>(n);
      else
        return fail("--level needs 1-10 or free, not \"" + v + "\"");
    } else if (a == "--platform") {
      if (!value(o.platform) || (o.platform != "desktop" && o.platform != "android"))
        return fail("--platform needs desktop or android");
    } else if (a == "--ads") {
      if (!value(o.ads) || !validAds(o.ads)) return fail("--ads needs ready, never or delay:SECONDS");
    } else if (a == "--store") {
      if (!value(o.store) || (o.store != "ask" && o.store != "confirm" && o.store != "cancel" && o.store != "fail"))
        return fail("--store needs ask, confirm, cancel or fail");
    } else if (a == "--test-mode") {
      if (!value(o.testMode) || (o.testMode != "gameplay" && o.testMode != "stub_test" && o.testMode != "test_bed"))
        return fail("--test-mode needs gameplay, stub_test or test_bed");
    } else if (a == "--seed") {
      // Read as signed, so seeds stop at the long long maximum although the field is unsigned.
      long long n = 0;
      if (!value(v) || !parseInt(v, n) || n < 0) return fail("--seed needs a non-negative integer");
      o.seed = static_cast<unsigned long long>(n);
    } else {
      return fail("unknown flag \"" + a + "\"");
    }
  }
  // These tests wait until the loop has ended, so the order of the flags on the command line does
  // not matter.
  if (o.autopilot && !o.level) return fail("--autopilot needs --level");
  if (!o.replay.empty() && !o.headless) return fail("--replay needs --headless");
  // `level` and `seed` are optionals tested for presence, so --level free and --seed 0 are refused
  // here as well.
  if (!o.replay.empty() && (o.level || o.autopilot || !o.script.empty() || o.seed))
    return fail("--replay takes its level, plane and seed from the file: no --level, --autopilot, --script or --seed");
  if (!o.script.empty() && !o.screenshot.empty())
    return fail("--script and --screenshot do not go together: use `shot FILE` in the script");
  if (std::string e = checkOptions(o); !e.empty()) return fail(std::move(e));
  return r;
}

}  // namespace tools
