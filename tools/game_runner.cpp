#include "tools/game_runner.h"

#include <ostream>
#include <sstream>

#include "content/content.h"
#include "engine/core/analytics.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/platform_settings.h"
#include "engine/platform/services.h"
#include "engine/ui/ui_system.h"
#include "engine/window/sdl_audio.h"
#include "engine/window/ui_painter.h"
#include "engine/window/window.h"
#include "tools/autopilot/autopilot_run.h"
#include "tools/dev_status.h"
#include "tools/level_starter.h"
#include "tools/script_runner.h"

namespace tools {

std::string configurePlatform(const CliOptions& o) {
  if (std::string e = checkDataDir(o.dataDir); !e.empty()) return e;
  return eng::platform::configure(o.platform, o.ads, o.store);
}

void bootWorld(eng::World& world, const CliOptions& o) {
  if (!o.dataDir.empty()) eng::paths::setDataDir(o.dataDir);
  // The desktop services keep their files (store, notifications) in the data folder.
  eng::platform::installServices(eng::platform::makeDesktopServices());
  eng::analytics::setFile(eng::paths::dataFile("analytics.jsonl"));
  if (o.seed) eng::random::seed(*o.seed);
  eng::log::setConsoleLevel(o.verbose ? eng::LogLevel::Debug : eng::LogLevel::Info);
  content::registerScenes(world);
  const std::string start = !o.scene.empty() ? o.scene : world.sceneNames().empty() ? "" : world.sceneNames().front();
  if (!start.empty()) world.loadScene(start);
  world.tick(0.0f);  // builds the start scene
}

namespace {

// --scene names a scene the game has: otherwise every run mode stops before it opens anything.
bool sceneExists(eng::World& world, const CliOptions& o, std::ostream& out) {
  if (o.scene.empty()) return true;
  content::registerScenes(world);
  if (world.hasScene(o.scene)) return true;
  out << "error: no scene named \"" << o.scene << "\"\n";
  return false;
}

}  // namespace

int runWindowed(const CliOptions& o, std::ostream& out) {
  eng::World world;
  if (!sceneExists(world, o, out)) return 2;
  bootWorld(world, o);
  if (o.level) addLevelStarter(world, *o.level);
  if (o.autopilot) keepAutopilotEngaged(world);
  eng::audio::openDevice(world);
  eng::window::installUiPainter();
  eng::window::Options wo;
  wo.fullscreen = o.fullscreen;
  wo.devOverlay = o.devOverlay;
  wo.devStatus = [&world] { return gameStatus(world); };
  if (o.runFor) wo.runFor = *o.runFor;
  return eng::window::runWindowed(world, wo);
}

int runScreenshot(const CliOptions& o, std::ostream& out) {
  eng::World world;
  if (!sceneExists(world, o, out)) return 2;
  bootWorld(world, o);
  if (o.level) addLevelStarter(world, *o.level);
  if (o.autopilot) keepAutopilotEngaged(world);
  eng::window::installUiPainter();
  eng::window::Options wo;
  wo.devOverlay = o.devOverlay;
  wo.devStatus = [&world] { return gameStatus(world); };
  if (!eng::window::renderScreenshot(world, o.screenshot, o.at, wo)) {
    out << "error: could not render " << o.screenshot << "\n";
    return 1;
  }
  return 0;
}

int runHeadless(const CliOptions& o, std::ostream& out) {
  eng::World world;
  if (!sceneExists(world, o, out)) return 2;
  bootWorld(world, o);
  if (o.level) {
    // The scenario starts once the level has been asked for.
    eng::Ref<CommandLineLevelStarter> starter(addLevelStarter(world, *o.level));
    for (int i = 0; i < 60 * 30 && starter; ++i) world.tick(o.frameDt);
    if (starter) {
      out << "error: the game never reached the menu, so the level could not be started\n";
      return 1;
    }
  }
  int rc = 0;
  if (!o.script.empty()) {
    std::string text, why;
    if (!readScriptFile(o.script, text, why)) {
      out << "error: cannot read script " << o.script << ": " << why << "\n";
      return 2;
    }
    std::istringstream in(text);
    ScriptRunner runner(world, out, o.frameDt);
    const float frameDt = o.frameDt;
    runner.setClicker([frameDt](eng::World& w, eng::GameObject* target, std::string& error) {
      return eng::ui::clickWidget(w, target, error, frameDt);
    });
    rc = runner.run(in);
    if (rc == 2) return rc;
  }
  if (o.autopilot) {
    // A numbered level ends on its own (its countdown at the latest); free mode flies for
    // --run-for seconds.
    const double limit = o.runFor ? *o.runFor : (*o.level == 0 ? 60.0 : 900.0);
    const AutopilotReport r = flyWithAutopilot(world, limit, o.frameDt);
    out << r.line() << "\n";
    return r.state == LevelState::Completed ? 0 : 1;
  }
  if (o.runFor) world.advance(*o.runFor, o.frameDt);
  return rc;
}

}  // namespace tools
