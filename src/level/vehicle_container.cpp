/*
 * Shows one plane model from the list. The index is read afresh on each lookup, so a choice
 * changed after awake() alters what getCurrentGameobject() returns, but not which model is
 * visible.
 */
#include "src/level/vehicle_container.h"

#include "engine/core/game_object.h"
#include "src/data/data_manager.h"

namespace {
int chosenIndex() {
  auto* dm = DataManager::instance.get();
  return dm ? dm->data.currentVehicleIndex : 0;
}
}  // namespace

void VehicleContainer::awake() {
  if (!instance) instance = this;
  const int chosen = chosenIndex();
  for (size_t i = 0; i < vehicles.size(); ++i)
    if (auto* go = vehicles[i].get()) go->setActive(static_cast<int>(i) == chosen);
}

eng::GameObject* VehicleContainer::getCurrentGameobject() const {
  const int i = chosenIndex();
  if (i < 0 || i >= static_cast<int>(vehicles.size())) return nullptr;
  return vehicles[static_cast<size_t>(i)].get();
}
