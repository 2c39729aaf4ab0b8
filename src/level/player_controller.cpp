/*
 * Passes the attempt's events on to the plane's health, its kit vehicle and the sound manager.
 * Awake looks for the first two on the plane's own object if none were authored, and each later
 * call does without whichever is absent.
 */
#include "src/level/player_controller.h"

#include "engine/core/game_object.h"
#include "src/app/sound_manager.h"
#include "src/data/data_manager.h"
#include "src/level/checkpoint_manager.h"
#include "src/level/vehicle_health.h"
#include "src/level/vehicle_kit.h"

void PlayerController::awake() {
  if (!instance) instance = this;
  if (!rcc) rcc = getComponent<VehicleKitController>();
  if (!vehicleHealth) vehicleHealth = getComponent<VehicleHealth>();
}

void PlayerController::fixedUpdate() {
  auto* kit = rcc.get();
  auto* dm = DataManager::instance.get();
  if (!kit || !dm) return;
  // The music setting, not the sound setting: the engine note counts as music.
  const bool on = dm->data.uiData.musicFlag;
  // Set again on every physics step, so a change of the setting during play reaches the kit
  // without any notification.
  kit->audioMode = on ? VehicleKitController::AudioMode::TwoSource : VehicleKitController::AudioMode::Off;
  kit->engineSoundOn = on;
}

void PlayerController::stop() {
  // A plane with health left stays visible.
  if (auto* h = vehicleHealth.get(); h && h->health <= 0) gameObject().setActive(false);
}

void PlayerController::respawn() {
  if (auto* h = vehicleHealth.get()) h->revive();
}

void PlayerController::death() {
  if (auto* s = SoundManager::instance.get()) s->gameLoop(false);
  if (auto* kit = rcc.get()) kit->canControl = false;
  if (auto* h = vehicleHealth.get()) h->death();
}
