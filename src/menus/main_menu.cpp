/*
 * Wires the menu's buttons at first activation and carries out their presses. Four buttons go
 * straight to a StubManager operation through one shared helper; play and more games run methods
 * here because they do more than a single call. Play is the way onward, handing over to plane
 * selection.
 */
#include "src/menus/main_menu.h"

#include "engine/core/analytics.h"
#include "engine/core/log.h"
#include "src/app/sound_manager.h"
#include "src/app/ui_manager.h"
#include "src/menus/vehicle_selection.h"
#include "src/services/stub_manager.h"

namespace {
// The store-services manager is looked up when the button is pressed, not when it is bound.
void bindToStub(const eng::Ref<eng::ui::Button>& button, void (StubManager::*operation)()) {
  // An unset button is skipped, so content may leave one out.
  if (auto* b = button.get())
    b->onClick.addListener([operation] {
      if (auto* stub = StubManager::instance.get()) (stub->*operation)();
    });
}
}  // namespace

void MainMenu::onFirstFrame() {
  bindToStub(shareButton, &StubManager::share);
  if (auto* b = moreGamesButton.get()) b->onClick.addListener([this] { moreGames(); });
  if (auto* b = playButton.get()) b->onClick.addListener([this] { play(); });
  bindToStub(likeButton, &StubManager::facebook);
  bindToStub(rateButton, &StubManager::manualRate);
  bindToStub(subscribeButton, &StubManager::youtube);
}

void MainMenu::show() {
  // A repeated call changes nothing, so the UI layer is not set again while the menu is up.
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

void MainMenu::moreGames() {
  eng::analytics::customEvent("MainMenu::moreGames()");
  if (auto* stub = StubManager::instance.get()) stub->moreGames();
}
