/*
 * Steps a world tick by tick while an autopilot flies the level, and condenses the attempt into
 * one report. The run loop engages the pilot, then copies the level, gates and countdown from the
 * game's global managers until the attempt leaves Playing. A separate keeper component does the
 * engaging for runs that have no such loop.
 */
#include "tools/autopilot/autopilot_run.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "src/data/data_manager.h"
#include "src/level/checkpoint_manager.h"
#include "src/level/game_controller.h"
#include "src/level/game_manager.h"
#include "tools/autopilot/autopilot.h"

namespace tools {

const char* levelStateName(LevelState s) {
  switch (s) {
    case LevelState::Playing:
      return "Playing";
    case LevelState::Completed:
      return "Completed";
    case LevelState::Failed:
      return "Failed";
    case LevelState::Wasted:
      return "Wasted";
    case LevelState::OutOfArea:
      return "OutOfArea";
  }
  // Reached only by a value outside the enumerators above.
  return "Unknown";
}

std::string AutopilotReport::line() const {
  return std::string("result: ") + levelStateName(state) + " level=" + std::to_string(level) +
         " time_left=" + std::to_string(timeLeft) + " checkpoints=" + std::to_string(passed) + "/" +
         std::to_string(total);
}

namespace {

GameController* controller() {
  GameManager* gm = GameManager::instance.get();
  return gm ? gm->controller.get() : nullptr;
}

void readCourse(AutopilotReport& r) {
  if (CheckpointManager* c = CheckpointManager::instance.get()) {
    r.passed = c->currentCheckpoint;
    r.total = c->gateCount();
  }
}

}  // namespace

AutopilotReport flyWithAutopilot(eng::World& world, double limitSeconds, float frameDt, bool engage) {
  AutopilotReport r;
  const double start = world.time().time;
  eng::Ref<Autopilot> pilot;
  bool ended = false;
  double endedAt = 0;
  std::string levelScene;
  while (world.time().time - start < limitSeconds && !world.quitRequested()) {
    world.tick(frameDt);
    // Retried after each tick, since engaging yields null until the plane and its control hub
    // exist.
    if (engage && !pilot) pilot = engageAutopilot(world);
    GameController* gc = controller();
    if (!gc || !gc->attemptRunning()) continue;
    if (levelScene.empty() && !world.sceneLoadPending()) levelScene = world.activeSceneName();
    // The readings are refreshed on each running tick, the one where the state changes included,
    // then left alone so the ending cannot alter them. An attempt ending at 95 s of world time
    // keeps that tick's values, and the loop may tick on until past 107 s.
    if (!ended) {
      if (DataManager* dm = DataManager::instance.get()) r.level = dm->data.tempLevel.id;
      readCourse(r);
      r.timeLeft = gc->time;
      if (gc->state != LevelState::Playing) {
        ended = true;
        endedAt = world.time().time;
        r.state = gc->state;
      }
    } else if (world.activeSceneName() != levelScene || world.time().time - endedAt > 12.0) {
      // The ending has run its course: reward paid and saved, the game back in the menus (or
      // the level reloaded after leaving the play area).
      break;
    }
  }
  // Counts from the call, so loading before the attempt and the wait after its end are included.
  r.seconds = world.time().time - start;
  return r;
}

}  // namespace tools

namespace tools {
namespace {

// Lives across scene loads and hands each new plane to an autopilot.
class AutopilotKeeper : public eng::Component {
 public:
  void update() override {
    // Once a pilot is held this is a single test per frame.
    if (!m_pilot) m_pilot = engageAutopilot(world());
  }

 private:
  eng::Ref<Autopilot> m_pilot;
};

}  // namespace

void keepAutopilotEngaged(eng::World& world) {
  if (world.findObjectOfType<AutopilotKeeper>(true)) return;  // one keeper (flag and script both ask)
  eng::GameObject* go = world.createObject("AutopilotKeeper");
  world.dontDestroyOnLoad(go);
  go->addComponent<AutopilotKeeper>();
}

}  // namespace tools
