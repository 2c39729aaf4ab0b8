/*
 * Places the listener on the player, looked up anew at each update, or else on the plane found at
 * the first frame; with neither, it stays put.
 */
#include "src/app/audio_listener_.h"

#include "engine/core/world.h"
#include "src/level/player_controller.h"
#include "src/level/vehicle_controller.h"

void AudioListener_::onFirstFrame() {
  planeController = world().findObjectOfType<VehicleController>();
  update();
}

void AudioListener_::update() {
  if (auto* player = PlayerController::instance.get())
    transform().setPosition(player->transform().position());
  else if (auto* plane = planeController.get())
    transform().setPosition(plane->transform().position());
}
