#include "tools/cli_options.h"

#include <charconv>
#include <cmath>

namespace tools {
namespace {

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

bool parseInt(const std::string& s, long long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool validAds(const std::string& v) {
  if (v == "ready" || v == "never") return true;
  double d = 0;
  return v.rfind("delay:", 0) == 0 && parseDouble(v.substr(6), d) && d >= 0;
}

// "1280x720": each side 16..8192 pixels.
bool parseSize(const std::string& s, int& w, int& h) {
  const size_t x = s.find('x');
  long long a = 0, b = 0;
  if (x == std::string::npos || !parseInt(s.substr(0, x), a) || !parseInt(s.substr(x + 1), b)) return false;
  if (a < 16 || b < 16 || a > 8192 || b > 8192) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

}  // namespace

std::string usage() {
  return "usage: zindrel [options]\n"
         "  --headless              run without a window or sound device\n"
         "  --data-dir DIR          folder for the save, analytics and store files\n"
         "  --scene NAME            start in this scene instead of the boot scene\n"
         "  --run-for SECONDS       advance this much game time, then exit\n"
         "  --script FILE           run a scenario script, then exit (without --headless: in a hidden window)\n"
         "  --level N|free          start level N (1-10) or the free mode after boot\n"
         "  --autopilot             fly the level with the autopilot (headless: and report the result)\n"
         "  --screenshot FILE       render to a PNG file after --at seconds, then exit\n"
         "  --at SECONDS            game time before the screenshot (default 3)\n"
         "  --platform NAME         desktop (default) or android behaviour\n"
         "  --ads ready|never|delay:SECONDS   advertising stand-in readiness\n"
         "  --store ask|confirm|cancel|fail   store stand-in answer\n"
         "  --test-mode gameplay|stub_test|test_bed   start-up target (default: the build's)\n"
         "  --frame-dt SECONDS      headless frame length (default 1/60)\n"
         "  --seed N                seed the random generator\n"
         "  --window WxH            window and screenshot size in pixels (default 1280x720)\n"
         "  --fullscreen            open the window full screen\n"
         "  --dev-overlay           show the developer overlay (F1) from the start\n"
         "  --verbose               print debug log lines\n"
         "  --help                  this text\n";
}

CliResult parseCli(const std::vector<std::string>& args) {
  CliResult r;
  CliOptions& o = r.options;
  auto fail = [&](std::string e) {
    r.error = std::move(e);
    return r;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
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
      if (!value(o.dataDir)) return fail("--data-dir needs a folder");
    } else if (a == "--scene") {
      if (!value(o.scene)) return fail("--scene needs a name");
    } else if (a == "--script") {
      if (!value(o.script)) return fail("--script needs a file");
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
    } else if (a == "--frame-dt") {
      double d = 0;
      if (!value(v) || !parseDouble(v, d) || d <= 0 || d > 0.25) return fail("--frame-dt needs seconds in (0, 0.25]");
      o.frameDt = static_cast<float>(d);
    } else if (a == "--level") {
      long long n = 0;
      if (!value(v)) return fail("--level needs 1-10 or free");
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
      long long n = 0;
      if (!value(v) || !parseInt(v, n) || n < 0) return fail("--seed needs a non-negative integer");
      o.seed = static_cast<unsigned long long>(n);
    } else {
      return fail("unknown flag \"" + a + "\"");
    }
  }
  if (o.autopilot && !o.level) return fail("--autopilot needs --level");
  if (!o.script.empty() && !o.screenshot.empty())
    return fail("--script and --screenshot do not go together: use `shot FILE` in the script");
  return r;
}

}  // namespace tools
