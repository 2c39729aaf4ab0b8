#include "src/menus/level_thumb_panel.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/analytics.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "src/data/data_manager.h"
#include "src/level/best_run.h"
#include "src/level/game_controller.h"
#include "src/level/game_manager.h"
#include "src/level/game_view.h"
#include "src/menus/level_selection.h"
#include "src/menus/main_menu.h"
#include "src/menus/my_utils.h"
#include "src/menus/profile.h"
#include "src/menus/vehicle_selection.h"
#include "src/menus/welcome_back.h"

namespace {

GameController* controller() {
  auto* gm = GameManager::instance.get();
  return gm ? gm->controller.get() : nullptr;
}

// Hosts the one-second launch when no thumbnail can (level selection hidden: the command
// line). Kept across scene loads so that the level's scene load does not end it.
class LevelLauncher : public eng::Component {
 public:
  static inline eng::Ref<LevelLauncher> instance;
  static LevelLauncher& get(eng::World& w) {
    if (auto* l = instance.get()) return *l;
    auto* go = w.createObject("Level Launcher");
    w.dontDestroyOnLoad(go);
    auto* l = go->addComponent<LevelLauncher>();
    instance = l;
    return *l;
  }
};

void requestLevel(int index) {
  auto* dm = DataManager::instance.get();
  if (!dm) return;
  eng::analytics::customEvent("LevelThumbPanel::playLevel() Level = " + std::to_string(index + 1));
  eng::log::debug("LevelThumbPanel.playLevel=" + std::to_string(index));
  dm->data.tempLevel = dm->data.getLevelAt(index);
  if (auto* w = eng::World::currentOrNull()) w->loadScene(dm->data.tempLevel.name);
  if (auto* ls = LevelSelection::instance.get()) ls->load(true);
}

eng::Routine setupAfterOneSecond() {
  co_await eng::seconds(1.0f);
  if (auto* ls = LevelSelection::instance.get()) ls->close(true);
  auto* gc = controller();
  auto* dm = DataManager::instance.get();
  if (gc && dm) {
    gc->revivalChances = dm->data.tempLevel.revivalChances;
    gc->start();
  }
}

// The screens boot leaves open over the menu scene; a level started from the command line
// would otherwise be drawn under them.
void closeMenuScreens() {
  if (auto* s = MainMenu::instance.get()) s->close(false);
  if (auto* s = Profile::instance.get()) s->close(false);
  if (auto* s = WelcomeBack::instance.get()) s->close(false);
  if (auto* s = VehicleSelection::instance.get()) s->close(false);
  if (auto* s = LevelSelection::instance.get()) s->close(false);
}

}  // namespace

void LevelThumbPanel::playLevel(int index) {
  // While the cover is up a level is already on its way (or the screen has just opened): a
  // second tap must not ask for a second scene.
  if (auto* ls = LevelSelection::instance.get(); ls && ls->loading()) return;
  requestLevel(index);
  startRoutine(delayedSetup());
}

eng::Routine LevelThumbPanel::delayedSetup() { return setupAfterOneSecond(); }

void LevelThumbPanel::giveRewardedText(int ln) {
  eng::log::debug("giveRewardedText=" + std::to_string(ln));
  auto* dm = DataManager::instance.get();
  if (!dm) return;
  if (auto* t = levelRewardCoins.get())
    t->text = "$" + MyUtils::toString(dm->data.moneyConversion(dm->data.getLevelAt(ln).reward));
}

void startFreeMode() {
  auto* dm = DataManager::instance.get();
  auto* w = eng::World::currentOrNull();
  if (!dm || !w) return;
  dm->data.tempLevel = dm->data.freeModeLevel;
  w->loadScene(dm->data.tempLevel.name);
  if (auto* ls = LevelSelection::instance.get()) ls->close(true);
  if (auto* gc = controller()) gc->start();
}

void startLevelFromCommandLine(int levelNumberOr0ForFree) {
  auto* dm = DataManager::instance.get();
  auto* w = eng::World::currentOrNull();
  if (!dm || !w) {
    eng::log::error("startLevelFromCommandLine: the game has not booted");
    return;
  }
  closeMenuScreens();
  if (levelNumberOr0ForFree == 0) {
    startFreeMode();
    return;
  }
  const int count = static_cast<int>(dm->data.levels.size());
  if (count == 0) return;
  const int index = std::clamp(levelNumberOr0ForFree, 1, count) - 1;
  requestLevel(index);
  LevelLauncher::get(*w).startRoutine(setupAfterOneSecond());
}

void LevelThumbPanel::showBestTime(int ln) {
  // Level ln + 1's fastest completion, in whole seconds as the countdown shows them.
  const std::optional<float> seconds = best_runs::bestSeconds(ln + 1);
  if (seconds)
    if (auto* t = bestTime.get()) t->text = "BEST " + GameView::formatTime(static_cast<int>(std::floor(*seconds)));
  if (auto* p = bestPanel.get()) p->setActive(seconds.has_value());
}
