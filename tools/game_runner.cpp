#include "tools/game_runner.h"

#include <cstdio>
#include <ctime>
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
#include "src/app/ui_manager.h"
#include "src/data/static_data.h"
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
  // The desktop services keep their files (store, notifications) in the data folder. Only a
  // player's window hands links to outside programs; every other run logs and holds them.
  const bool playerWindow = !o.headless && o.screenshot.empty() && o.script.empty();
  eng::platform::installServices(eng::platform::makeDesktopServices(playerWindow));
  eng::analytics::setFile(eng::paths::dataFile("analytics.jsonl"));
  if (o.seed) eng::random::seed(*o.seed);
  if (o.testMode == "gameplay") StaticData::setStartTarget(TESTMODE::GAMEPLAY);
  if (o.testMode == "stub_test") StaticData::setStartTarget(TESTMODE::STUB_TEST);
  if (o.testMode == "test_bed") StaticData::setStartTarget(TESTMODE::TEST_BED);
  eng::log::setConsoleLevel(o.verbose ? eng::LogLevel::Debug : eng::LogLevel::Info);
  world.input().setScreenSize({static_cast<float>(o.windowWidth), static_cast<float>(o.windowHeight)});
  content::registerScenes(world);
  const std::string start = !o.scene.empty() ? o.scene : world.sceneNames().empty() ? "" : world.sceneNames().front();
  if (!start.empty()) world.loadScene(start);
  world.tick(0.0f);  // builds the start scene
}

namespace {

// --scene names a scene the game has: otherwise every run mode stops before it opens anything,
// naming the scenes there are.
bool sceneExists(eng::World& world, const CliOptions& o, std::ostream& out) {
  if (o.scene.empty()) return true;
  content::registerScenes(world);
  if (world.hasScene(o.scene)) return true;
  out << "error: no scene named \"" << o.scene << "\"; the scenes are:";
  const char* sep = " ";
  for (const auto& name : world.sceneNames()) {
    out << sep << '"' << name << '"';
    sep = ", ";
  }
  out << "\n";
  return false;
}

eng::window::Options windowOptions(eng::World& world, const CliOptions& o) {
  eng::window::Options wo;
  wo.width = o.windowWidth;
  wo.height = o.windowHeight;
  wo.fullscreen = o.fullscreen;
  wo.devOverlay = o.devOverlay;
  wo.devStatus = [&world] { return gameStatus(world); };
  return wo;
}

// Boots and asks for --level; false (with an error line) when the menu never came.
bool bootForRun(eng::World& world, const CliOptions& o, std::ostream& out) {
  bootWorld(world, o);
  if (!o.level) return true;
  // The scenario starts once the level has been asked for.
  eng::Ref<CommandLineLevelStarter> starter(addLevelStarter(world, *o.level));
  for (int i = 0; i < 60 * 30 && starter; ++i) world.tick(o.frameDt);
  if (!starter) return true;
  out << "error: the game never reached the menu, so the level could not be started\n";
  return false;
}

// Runs --script with the game's pieces; `pictures` renders `shot` (nullptr: headless).
int runScript(eng::World& world, const CliOptions& o, std::ostream& out, eng::window::PictureWindow* pictures) {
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
  runner.setAutopilot([](eng::World& w) { keepAutopilotEngaged(w); });
  runner.setDumpHeader([](nlohmann::ordered_json& doc) {
    const UIManager* ui = UIManager::instance.get();
    doc["uiLayer"] = ui ? nlohmann::ordered_json(enumName(ui->currentLayer)) : nlohmann::ordered_json(nullptr);
  });
  if (pictures)
    runner.setShooter([pictures](eng::World& w, const std::string& path, std::string& error) {
      if (pictures->writePng(w, path)) return true;
      error = "could not write the picture";
      return false;
    });
  return runner.run(in);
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
  eng::window::Options wo = windowOptions(world, o);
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
  if (!eng::window::renderScreenshot(world, o.screenshot, o.at, windowOptions(world, o))) {
    out << "error: could not render " << o.screenshot << "\n";
    return 1;
  }
  return 0;
}

int runScriptInWindow(const CliOptions& o, std::ostream& out) {
  eng::World world;
  if (!sceneExists(world, o, out)) return 2;
  // The picture window first: it sets the screen size the boot lays the screens out for.
  eng::window::installUiPainter();
  auto pictures = eng::window::PictureWindow::open(world, windowOptions(world, o));
  if (!pictures) {
    out << "error: no hidden window for the script's pictures; try --headless, or xvfb-run\n";
    return 1;
  }
  if (!bootForRun(world, o, out)) return 1;
  if (o.autopilot) keepAutopilotEngaged(world);
  const int rc = runScript(world, o, out, pictures.get());
  if (rc == 2) return rc;
  if (o.runFor) world.advance(*o.runFor, o.frameDt);
  return rc;
}

namespace {

// How fast a headless run went: game seconds against the processor time of the whole process
// (start-up, boot, menus, level build and play), on stderr so the result line stays last.
void logRunSpeed(eng::World& world) {
  const double game = world.time().unscaledTime;
  const double cpu = static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
  char line[128];
  std::snprintf(line, sizeof line, "Headless run: %.1f s of game time in %.3f s of processor time (%.0fx real time)",
                game, cpu, cpu > 0 ? game / cpu : 0.0);
  eng::log::info(line);
}

}  // namespace

int runHeadless(const CliOptions& o, std::ostream& out) {
  eng::World world;
  if (!sceneExists(world, o, out)) return 2;
  if (!bootForRun(world, o, out)) return 1;
  int rc = 0;
  if (!o.script.empty()) {
    rc = runScript(world, o, out, nullptr);
    if (rc == 2) return rc;
  }
  if (o.autopilot) {
    // A numbered level ends on its own (its countdown at the latest); free mode has no
    // completion, so it flies for --run-for seconds and succeeds if the plane still flies.
    const double limit = o.runFor ? *o.runFor : (*o.level == 0 ? 60.0 : 900.0);
    const AutopilotReport r = flyWithAutopilot(world, limit, o.frameDt);
    logRunSpeed(world);
    out << r.line() << "\n";
    const bool ok = r.state == LevelState::Completed || (*o.level == 0 && r.state == LevelState::Playing);
    return ok ? 0 : 1;
  }
  if (o.runFor) world.advance(*o.runFor, o.frameDt);
  return rc;
}

}  // namespace tools
