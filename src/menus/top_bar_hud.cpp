/*
 * Keeps the menu's top bar in step with the record and handles its back and settings buttons.
 * fixedUpdate() rewrites the texts and shows the back button on layers other than Main, while the
 * avatar changes only in refresh(). back() closes the current screen and then shows the one that
 * comes before it.
 */
#include "src/menus/top_bar_hud.h"

#include "engine/core/game_object.h"
#include "src/app/fm_sprite_manager.h"
#include "src/app/ui_manager.h"
#include "src/data/data_manager.h"
#include "src/menus/level_selection.h"
#include "src/menus/main_menu.h"
#include "src/menus/my_utils.h"
#include "src/menus/settings.h"
#include "src/menus/vehicle_selection.h"

std::string upperCaseAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

void Hud::awake() {
  if (!instance) instance = this;
}

void Hud::onFirstFrame() {
  // Whether the button is interactable is checked once, here; enabling it later does not bind
  // back().
  if (auto* b = backButton.get(); b && b->interactable) b->onClick.addListener([this] { back(); });
  if (auto* b = settingsButton.get())
    b->onClick.addListener([] {
      if (auto* s = Settings::instance.get()) s->show();
    });
  refresh();
}

void Hud::fixedUpdate() {
  const auto* ui = UIManager::instance.get();
  if (auto* b = backButton.get()) {
    const bool wanted = ui && ui->currentLayer != UILayer::Main;
    // This runs every physics step, so the button is touched only when its state has to change.
    if (b->gameObject().activeSelf() != wanted) b->gameObject().setActive(wanted);
  }
  const auto* store = DataManager::instance.get();
  // Without a record the texts keep what they last showed; the back button above needs only the UI
  // manager.
  if (!store) return;
  const Data& d = store->data;
  if (auto* t = nameText.get()) t->text = upperCaseAscii(d.name);
  if (auto* t = moneyText.get()) t->text = "$" + MyUtils::toString(d.totalMoney());
  // The stored level counts from 0, so 0 reads "LEVEL 1".
  if (auto* t = levelText.get()) t->text = "LEVEL " + std::to_string(d.currentLevel + 1);
}

void Hud::refresh() {
  const auto* store = DataManager::instance.get();
  const auto* sprites = FMSpriteManager::instance.get();
  auto* image = avatar.get();
  if (!store || !sprites || !image) return;
  // A name no sprite has leaves the picture as it was (getSprite logs it).
  if (auto sprite = sprites->getSprite(SheetType::AVATARS, std::to_string(store->data.avatarIndex)))
    image->sprite = std::move(sprite);
}

void Hud::back() {
  const auto* ui = UIManager::instance.get();
  if (!ui) return;
  switch (ui->currentLayer) {
    case UILayer::VehicleSelection:
      if (auto* v = VehicleSelection::instance.get()) v->close(true);
      if (auto* m = MainMenu::instance.get()) m->show();
      break;
    case UILayer::LevelSelection:
      if (auto* l = LevelSelection::instance.get()) l->close(true);
      if (auto* v = VehicleSelection::instance.get()) v->show();
      break;
    // Other layers have no previous screen here, so a press does nothing.
    default:
      break;
  }
}
