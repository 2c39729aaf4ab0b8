// The whole game for the game benchmarks: booted headless in a scratch data folder, a level
// launched the way level selection launches it, the autopilot engaged once the plane exists.
//
//   bench::GameFlight g(10);          // level 10, plane 0
//   g.untilCourse();                  // the countdown and the course have started
//   while (g.playing()) g.frame();
//
//   bench::GameFlight menus(bench::GameFlight::kMenusOnly);   // booted, no level launched
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/content.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/services.h"
#include "src/data/data_manager.h"
#include "src/level/checkpoint_manager.h"
#include "src/level/game_controller.h"
#include "src/level/game_manager.h"
#include "tools/autopilot/autopilot.h"
#include "tools/level_starter.h"

namespace bench {

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zindrel-bench-XXXXXX").string();
    if (char* p = mkdtemp(pattern.data())) path = p;
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

class GameFlight {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;
  static constexpr int kMenusOnly = -1;

  // level: 1..10, 0 for the free mode, or kMenusOnly. Without `traffic` the level's "Traffic"
  // object (spawners, bridge cars, parked cars) is taken out as the scene loads.
  explicit GameFlight(int level, int plane = 0, float frameDt = kFrame, bool traffic = true) : dt(frameDt) {
    eng::log::setConsoleLevel(eng::LogLevel::Warning);
    eng::paths::setDataDir(dir.path);
    eng::random::seed(7);
    content::registerScenes(world);
    if (!traffic)
      world.addSceneLoadedListener([this](const std::string&) {
        if (eng::GameObject* t = world.find("Traffic")) world.destroy(t);
      });
    world.loadScene("Loader");
    world.advance(2.5, dt);
    if (DataManager* dm = DataManager::instance.get()) {
      dm->data.currentLevel = level > 0 ? level - 1 : dm->data.currentLevel;
      dm->data.currentVehicleIndex = plane;
    }
    if (level == kMenusOnly) return;
    eng::Ref<tools::CommandLineLevelStarter> starter(tools::addLevelStarter(world, level));
    for (int i = 0; i < 60 * 30 && starter; ++i) world.tick(dt);
    for (int i = 0; i < 60 * 10 && !pilot; ++i) frame();
  }

  GameController* controller() const {
    GameManager* gm = GameManager::instance.get();
    return gm ? gm->controller.get() : nullptr;
  }
  bool playing() const {
    const GameController* gc = controller();
    return gc && gc->state == LevelState::Playing;
  }
  void frame() {
    world.tick(dt);
    if (!pilot) pilot = tools::engageAutopilot(world);
  }
  // Until the course and the countdown run (the body is held for the first seconds).
  void untilCourse(double limit = 30) {
    const double end = world.time().time + limit;
    while (world.time().time < end && !(CheckpointManager::instance && CheckpointManager::instance->currentGate()))
      frame();
  }

  float dt;
  eng::platform::ScopedServices services;  // before the world: it outlives every manager
  ScratchDir dir;
  eng::World world;
  eng::Ref<tools::Autopilot> pilot;
};

}  // namespace bench
