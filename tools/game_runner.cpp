#include "tools/game_runner.h"

#include <fstream>
#include <ostream>

#include "content/content.h"
#include "engine/core/analytics.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"
#include "tools/script_runner.h"

namespace tools {

void bootWorld(eng::World& world, const CliOptions& o) {
  if (!o.dataDir.empty()) eng::paths::setDataDir(o.dataDir);
  eng::analytics::setFile(eng::paths::dataFile("analytics.jsonl"));
  if (o.seed) eng::random::seed(*o.seed);
  eng::log::setConsoleLevel(o.verbose ? eng::LogLevel::Debug : eng::LogLevel::Info);
  content::registerScenes(world);
  const std::string start = !o.scene.empty() ? o.scene : world.sceneNames().empty() ? "" : world.sceneNames().front();
  if (!start.empty()) world.loadScene(start);
  world.tick(0.0f);   // builds the start scene
}

int runHeadless(const CliOptions& o, std::ostream& out) {
  eng::World world;
  if (!o.scene.empty()) {
    content::registerScenes(world);
    if (!world.hasScene(o.scene)) {
      out << "error: no scene named \"" << o.scene << "\"\n";
      return 2;
    }
  }
  bootWorld(world, o);
  int rc = 0;
  if (!o.script.empty()) {
    std::ifstream in(o.script);
    if (!in) {
      out << "error: cannot read script " << o.script << "\n";
      return 2;
    }
    ScriptRunner runner(world, out, o.frameDt);
    const float frameDt = o.frameDt;
    runner.setClicker([frameDt](eng::World& w, eng::GameObject* target, std::string& error) {
      return eng::ui::clickWidget(w, target, error, frameDt);
    });
    rc = runner.run(in);
    if (rc == 2) return rc;
  }
  if (o.runFor) world.advance(*o.runFor, o.frameDt);
  return rc;
}

}  // namespace tools
