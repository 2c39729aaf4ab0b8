/*
 * Sets the frame rate and screen sleep for play or rest, and passes calibration and advertisement
 * results to the attempt controller first and the in-level screen second, skipping either
 * reference when it is empty.
 */
#include "src/level/game_manager.h"

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/platform/services.h"
#include "src/level/game_controller.h"
#include "src/level/game_view.h"

void GameManager::awake() {
  // The template's root carries the controller: a second copy goes whole, root included.
  if (GameManager* live = instance.get(); live && live != this) {
    world().destroy(&transform().root()->gameObject());
    return;
  }
  Manager<GameManager>::awake();
}

void GameManager::setHighPerformance(bool value) {
  eng::Time& t = world().time();
  eng::platform::PlatformInfo& info = eng::platform::services().info();
  if (!info.isAndroid()) {
    t.targetFrameRate = 300;
    return;
  }
  // The frame rate doubles as the record of the current mode, so the sleep timeout and the log
  // line change only on a switch. GameController::tick() asks for true on each counted second, and
  // such a repeat does nothing here.
  if (value && t.targetFrameRate != 60) {
    t.targetFrameRate = 60;
    info.setScreenSleepTimeout(eng::platform::SleepTimeout::NeverSleep);
    eng::log::debug("setHighPerformance=True");
  } else if (!value && t.targetFrameRate != 30) {
    t.targetFrameRate = 30;
    info.setScreenSleepTimeout(eng::platform::SleepTimeout::SystemSetting);
    eng::log::debug("setHighPerformance=False");
  }
}

void GameManager::postCaliberationCallback() {
  if (auto* c = controller.get()) c->postCaliberationCallback();
  if (auto* v = view.get()) v->postCaliberationCallback();
}

void GameManager::postAdReviveCallback() {
  // revive() acts only on an attempt still in the Wasted state, while the offer panel is hidden
  // either way.
  if (auto* c = controller.get()) c->revive();
  if (auto* v = view.get()) v->wastedRevivable(false);
}

void GameManager::postAdReviveFailed() {
  if (auto* c = controller.get()) c->reviveFailed();
  if (auto* v = view.get()) v->wastedRevivable(false);
}
