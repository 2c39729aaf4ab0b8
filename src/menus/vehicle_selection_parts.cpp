/*
 * Turns a display model by frame-time steps and registers the first camera holder for others to
 * find.
 */
#include "src/menus/vehicle_selection_parts.h"

#include "engine/core/math.h"
#include "engine/core/world.h"

void VehicleRotate::update() {
  const float step = world().time().deltaTime * speed;
  const bool forward[3] = {ForwardX, ForwardY, ForwardZ};
  const bool reverse[3] = {ReverseX, ReverseY, ReverseZ};
  const eng::Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // Right multiplication turns about the model's already turned axes, so the order of axes
  // matters; speed 10 over 0.02 s gives 0.2 degrees.
  for (int i = 0; i < 3; ++i)
    if (forward[i]) transform().setLocalRotation(transform().localRotation() * eng::math::angleAxis(step, axes[i]));
  for (int i = 0; i < 3; ++i)
    if (reverse[i]) transform().setLocalRotation(transform().localRotation() * eng::math::angleAxis(-step, axes[i]));
}

void SelectionCamera::awake() {
  if (!instance) instance = this;
}

void SelectionCamera::updatePivot(int /*index*/) {}
