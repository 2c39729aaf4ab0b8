#include "src/level/cameras/camera_rotater.h"

#include "engine/core/game_object.h"
#include "src/level/vehicle_container.h"

eng::Ref<CameraRotater> CameraRotater::instance;

void CameraRotater::awake() {
  if (!instance) instance = this;
  if (startHidden) gameObject().setActive(false);
}

// The height is absolute, not relative to the plane: the tutorial's view is framed for the
// level's terrain, wherever the plane happens to be.
void CameraRotater::onEnable() {
  VehicleContainer* container = VehicleContainer::instance.get();
  if (!container) return;
  eng::GameObject* plane = container->getCurrentGameobject();
  if (!plane) return;
  const eng::Vec3 p = plane->transform().position();
  transform().setPosition({p.x, -28.0f, p.z});
  transform().setRotation(plane->transform().rotation());
  if (!gameObject().activeSelf()) gameObject().setActive(true);
}

void CameraRotater::show(bool value) { gameObject().setActive(value); }
