#include "src/level/cameras/camera_rotater.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "src/level/vehicle_container.h"

eng::Ref<CameraRotater> CameraRotater::instance;

void CameraRotater::awake() {
  if (!instance) instance = this;
  if (startHidden) gameObject().setActive(false);
}

// The height is absolute, not relative to the plane: the tutorial's view is framed for a level
// whose ground lies below it. Where the ground under the plane is higher than that, the camera
// would look out from inside the hill; it goes as far below the plane instead, kept clear of
// the ground.
float CameraRotater::viewHeight(const eng::Vec3& plane) {
  constexpr float kHeight = -28.0f, kClearance = 10.0f;
  auto* physics = world().findSubsystem<eng::PhysicsWorld>();
  if (!physics) return kHeight;
  eng::RaycastHit hit;
  const eng::Vec3 from = plane - eng::Vec3(0, 20, 0);  // below the plane's own colliders
  if (!physics->raycast(from, {0, -1, 0}, 10000.0f, hit) || hit.point.y + kClearance <= kHeight) return kHeight;
  return std::max(plane.y - 28.0f, hit.point.y + kClearance);
}

void CameraRotater::onEnable() {
  VehicleContainer* container = VehicleContainer::instance.get();
  if (!container) return;
  eng::GameObject* plane = container->getCurrentGameobject();
  if (!plane) return;
  const eng::Vec3 p = plane->transform().position();
  transform().setPosition({p.x, viewHeight(p), p.z});
  transform().setRotation(plane->transform().rotation());
  if (!gameObject().activeSelf()) gameObject().setActive(true);
}

void CameraRotater::show(bool value) { gameObject().setActive(value); }
