#include "src/level/cameras/camera_follow.h"

#include "engine/core/world.h"

void CameraFollow::onFirstFrame() {
  // The target is taken once; a plane shown later is not picked up (the scene has its one
  // player plane active before the first frame).
  target = world().findWithTag("Player");
  offset = {0, 5, -10};
}

void CameraFollow::fixedUpdate() {
  eng::GameObject* t = target.get();
  if (!t) return;
  const eng::Vec3 goal = t->transform().position();
  const eng::Vec3 wanted = goal + offset;
  const eng::Vec3 current = transform().position();
  // A plain blend, not a clamped lerp: smoothSpeed is a fraction per step by design.
  transform().setPosition(current + (wanted - current) * smoothSpeed);
  transform().lookAt(goal);
}
