// The zindrel executable: flags, window or headless, run loop.
#include <iostream>
#include <string>
#include <vector>

#include "tools/cli_options.h"
#include "tools/game_runner.h"
#include "tools/replay/replay_run.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const tools::CliResult parsed = tools::parseCli(args);
  if (!parsed.error.empty()) {
    std::cerr << "zindrel: " << parsed.error << "\n" << tools::usage();
    return 2;
  }
  const tools::CliOptions& o = parsed.options;
  if (o.help) {
    std::cout << tools::usage();
    return 0;
  }
  // Done before a run mode is chosen; a returned string is the error text, and an empty one means
  // go on.
  if (const std::string e = tools::configurePlatform(o); !e.empty()) {
    std::cerr << "zindrel: " << e << "\n" << tools::usage();
    return 2;
  }
  // The order decides when flags are combined: headless is tested first and always returns, then a
  // script wins over a screenshot, and the plain windowed run is what remains. Replay is looked at
  // here only together with headless.
  if (o.headless && !o.replay.empty()) return tools::runReplay(o, std::cout, std::cerr);
  if (o.headless) {
    if (!o.runFor && o.script.empty() && !o.autopilot) {
      std::cerr << "zindrel: --headless needs --run-for, --script or --autopilot\n" << tools::usage();
      return 2;
    }
    return tools::runHeadless(o, std::cout);
  }
  if (!o.script.empty()) return tools::runScriptInWindow(o, std::cout);
  if (!o.screenshot.empty()) return tools::runScreenshot(o, std::cerr);
  return tools::runWindowed(o, std::cerr);
}
