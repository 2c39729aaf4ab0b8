#include "src/menus/main_menu.h"

#include "engine/core/log.h"
#include "src/app/sound_manager.h"
#include "src/app/ui_manager.h"
#include "src/menus/vehicle_selection.h"

void MainMenu::onFirstFrame() {
  if (auto* b = playButton.get()) b->onClick.addListener([this] { play(); });
}

void MainMenu::show() {
  if (isVisible) return;
  if (auto* ui = UIManager::instance.get()) ui->updateUI(UILayer::Main);
  isVisible = true;
  refresh();
}

void MainMenu::play() {
  if (auto* s = SoundManager::instance.get()) s->tap();
  eng::log::debug("MainMenu::Play()");
  close(true);
  if (auto* v = VehicleSelection::instance.get()) v->show();
}
