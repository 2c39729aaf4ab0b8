/*
 * Keeps a plane's body kinematic until a delayed release, and passes hits and death to the health
 * component. hold() fills both references; while one is empty, the calls that need it do nothing.
 */
#include "src/level/vehicle_controller.h"

#include "engine/core/game_object.h"
#include "engine/physics/rigidbody.h"
#include "src/level/vehicle_health.h"

void VehicleController::hold() {
  if (!rigidbody) rigidbody = getComponentInChildren<eng::Rigidbody>(true);
  if (!vehicleHealth) vehicleHealth = getComponent<VehicleHealth>();
  if (auto* b = rigidbody.get()) b->setKinematic(true);
}

void VehicleController::release() {
  if (auto* b = rigidbody.get()) b->setKinematic(false);
}

void VehicleController::onFirstFrame() {
  hold();
  if (autoStartAI) invoke([this] { release(); }, kAutoStartDelay);
}

void VehicleController::start() {
  hold();
  invoke([this] { release(); }, kStartDelay);
}

void VehicleController::resetPosition() {
  // The current height is written back, so only x, z and the rotation are reset.
  const float y = transform().localPosition().y;
  transform().setLocalPosition({0.0f, y, 6600.0f});
  transform().setLocalRotation(eng::Quat(1, 0, 0, 0));
}

void VehicleController::takeHit(int times) {
  if (auto* h = vehicleHealth.get()) h->takeHit(times);
}

void VehicleController::hasDied() {
  // Set directly, since takeHit() would also add tilt.
  if (auto* h = vehicleHealth.get()) h->health = 0;
  if (auto* b = rigidbody.get()) b->setLinearVelocity(eng::Vec3(0.0f));
}
