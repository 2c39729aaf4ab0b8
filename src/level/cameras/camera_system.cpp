/*
 * Registers the rig on waking and switches its whole object on or off.
 */
#include "src/level/cameras/camera_system.h"

#include "engine/core/game_object.h"

eng::Ref<CameraSystem> CameraSystem::instance;

void CameraSystem::awake() {
  if (!instance) instance = this;
}

void CameraSystem::show(bool value) { gameObject().setActive(value); }
