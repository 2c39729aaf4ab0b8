#include "src/app/loader.h"

#include <string>

#include "engine/core/analytics.h"
#include "engine/platform/services.h"
#include "src/app/fm_sprite_manager.h"
#include "src/app/sound_manager.h"
#include "src/app/ui_manager.h"
#include "src/data/data_manager.h"
#include "src/data/save_facility.h"
#include "src/data/static_data.h"
#include "src/level/game_manager.h"
#include "src/level/tutorial_manager.h"
#include "src/menus/custom_message.h"
#include "src/menus/level_selection.h"
#include "src/menus/main_menu.h"
#include "src/menus/pause.h"
#include "src/menus/profile.h"
#include "src/menus/quit.h"
#include "src/menus/rate.h"
#include "src/menus/settings.h"
#include "src/menus/shop.h"
#include "src/menus/vehicle_selection.h"
#include "src/menus/welcome_back.h"
#include "src/services/ad_overlay.h"
#include "src/services/stub_manager.h"

void Loader::awake() {
  // Before any manager exists: the progress store tests the key again when it loads.
  firstTime = !saveFacility().hasKey(key);
}

void Loader::onFirstFrame() { startRoutine(loadManagers()); }

template <class T>
void Loader::step(const eng::Template& t) {
  if (!T::instance && t) world().instantiate(t);
}

eng::Routine Loader::loadManagers() {
  co_await eng::seconds(loadSlash);
  step<DataManager>(dataManager);  // the record first: later screens read it as they build
  co_await eng::seconds(loadSlash);
  step<StubManager>(stubManager);  // with the advertising and purchase managers
  co_await eng::seconds(loadSlash);
  step<FMSpriteManager>(spriteManager);
  co_await eng::seconds(loadSlash);
  step<SoundManager>(soundManager);
  co_await eng::seconds(loadSlash);
  step<UIManager>(uiManager);
  co_await eng::seconds(loadSlash);
  step<GameManager>(gameManager);
  co_await eng::seconds(loadSlash);
  step<Profile>(profile);
  co_await eng::seconds(loadSlash);
  step<MainMenu>(mainMenu);
  co_await eng::seconds(loadSlash);
  step<TutorialManager>(tutorialMenu);
  co_await eng::seconds(loadSlash);
  step<WelcomeBack>(welcomeBackMenu);
  co_await eng::seconds(loadSlash);
  step<VehicleSelection>(vehicleSelectionMenu);
  co_await eng::seconds(loadSlash);
  step<LevelSelection>(levelSelectionMenu);
  co_await eng::seconds(loadSlash);
  step<CustomMessage>(customMessagePopup);
  co_await eng::seconds(loadSlash);
  step<Settings>(settingsPopup);
  co_await eng::seconds(loadSlash);
  step<Rate>(ratePopup);
  co_await eng::seconds(loadSlash);
  step<AdOverlay>(adOverlay);
  co_await eng::seconds(loadSlash);
  step<Pause>(pause);
  co_await eng::seconds(loadSlash);
  step<Quit>(quit);
  co_await eng::seconds(loadSlash);
  step<Shop>(shop);

  eng::platform::services().info().releaseUnusedAssets();

  switch (StaticData::testMode) {
    case TESTMODE::STUB_TEST:
      world().loadScene("Stub Test");
      co_return;
    case TESTMODE::TEST_BED:
      co_return;
    default:
      break;
  }

  // The scene changes at the end of this frame; the screens below are kept across it.
  world().loadScene("Menu");
  if (auto* m = MainMenu::instance.get()) m->show();
  // A record that could not be read was kept aside and a new one started: a first run too,
  // like a file that was not a record at all.
  if (auto* dm = DataManager::instance.get(); dm && dm->recordWasUnreadable()) firstTime = true;
  if (firstTime) {
    if (auto* p = Profile::instance.get()) p->show();
  } else if (auto* w = WelcomeBack::instance.get()) {
    w->show();
  }
  if (auto* store = DataManager::instance.get()) store->data.firstTime = firstTime;
  if (auto* s = SoundManager::instance.get()) s->menuLoop(true);
  if (auto* g = GameManager::instance.get()) g->setHighPerformance(false);
  const int level = DataManager::instance ? DataManager::instance->data.currentLevel + 1 : 1;
  eng::analytics::customEvent("Loader::loadManagers() -- New Game Session w/ Level = " + std::to_string(level));
}
