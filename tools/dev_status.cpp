/*
 * Builds the overlay text afresh on each call from the world and the game's singletons, keeping
 * nothing between calls. The scene name and time scale are always there; the attempt, plane and
 * money parts are added only when the object behind them exists, so it can be called in any scene,
 * the menu included.
 */
#include "tools/dev_status.h"

#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "src/data/data_manager.h"
#include "src/data/enums.h"
#include "src/flight/fighter_simple_flight_system.h"
#include "src/level/checkpoint_manager.h"
#include "src/level/game_controller.h"
#include "src/level/game_manager.h"
#include "src/level/player_controller.h"
#include "src/menus/my_utils.h"

namespace tools {

std::string gameStatus(eng::World& world) {
  std::string out = "scene " + world.activeSceneName();
  // Shared by the formatted pieces, each appended before the next overwrites it. snprintf cuts
  // text that is too long instead of running past the end.
  char line[160];
  std::snprintf(line, sizeof line, "   time scale %.2f", static_cast<double>(world.time().timeScale));
  out += line;
  const GameManager* gm = GameManager::instance.get();
  // The controller is reached only through a live manager, and an attempt that is not running adds
  // no line. With checkpoint 3 of 12 the line ends in "gates 3/12".
  if (const GameController* gc = gm ? gm->controller.get() : nullptr; gc && gc->attemptRunning()) {
    out += "\nattempt " + enumName(gc->state) + "   time left " + std::to_string(gc->time) + " s";
    if (const CheckpointManager* cm = CheckpointManager::instance.get())
      out += "   gates " + std::to_string(cm->currentCheckpoint) + "/" + std::to_string(cm->gateCount());
  }
  if (const PlayerController* pc = PlayerController::instance.get(); pc && pc->gameObject().activeInHierarchy()) {
    using Korvane::FighterGame::FighterSimpleFlightSystem;
    // The flight component is looked up among the children too and may be missing; the position is
    // then shown without a speed.
    const auto* flight = pc->gameObject().getComponentInChildren<FighterSimpleFlightSystem>();
    const eng::Vec3 p = pc->transform().position();
    std::snprintf(line, sizeof line, "\nplane at (%.0f, %.0f, %.0f)", static_cast<double>(p.x),
                  static_cast<double>(p.y), static_cast<double>(p.z));
    out += line;
    if (flight) {
      std::snprintf(line, sizeof line, "   %.0f km/h", static_cast<double>(flight->m_CurrentFlightSpeed));
      out += line;
    }
  }
  if (const DataManager* dm = DataManager::instance.get()) out += "\nmoney " + MyUtils::toString(dm->data.totalCoins);
  return out;
}

}  // namespace tools
