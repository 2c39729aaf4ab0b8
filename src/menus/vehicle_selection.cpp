#include "src/menus/vehicle_selection.h"

#include "engine/core/analytics.h"
#include "engine/core/log.h"
#include "src/app/sound_manager.h"
#include "src/app/ui_manager.h"
#include "src/data/data_manager.h"
#include "src/menus/level_selection.h"
#include "src/menus/main_menu.h"
#include "src/services/stub_manager.h"

void VehicleSelection::initialise() {
  if (auto* store = DataManager::instance.get()) tempVehicleIndex = store->data.currentVehicleIndex;
  close(false);
}

void VehicleSelection::onFirstFrame() {
  if (auto* b = selectButton.get()) b->onClick.addListener([this] { select(); });
  if (auto* b = backButton.get()) b->onClick.addListener([this] { back(); });
}

void VehicleSelection::show() {
  if (isVisible) return;
  if (auto* ui = UIManager::instance.get()) ui->updateUI(UILayer::VehicleSelection);
  if (world().activeSceneName() != "Menu") world().loadScene("Menu");
  isVisible = true;
  refresh();
}

void VehicleSelection::select() {
  eng::log::debug("VehicleSelection::select()");
  if (auto* store = DataManager::instance.get()) {
    store->data.currentVehicleIndex = tempVehicleIndex;
    store->Save();
  }
  close(true);
  if (auto* l = LevelSelection::instance.get()) l->show();
}

void VehicleSelection::back() {
  close(true);
  if (auto* m = MainMenu::instance.get()) m->show();
}

void VehicleSelection::showRewardedVideo() {
  eng::analytics::customEvent("[R-AD] VehicleSelection Rewarded Ad Request");
  if (auto* stub = StubManager::instance.get())
    if (auto* ads = stub->ads.get()) ads->showRewardedVideo();
}

void VehicleSelection::rewardedVideoCompleted() {
  if (auto* store = DataManager::instance.get()) {
    store->data.totalCoins += Data::rewardedCoins;
    store->Save();
  }
  if (auto* s = SoundManager::instance.get()) s->buy();
}
