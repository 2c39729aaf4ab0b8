// The device's save facility as the game uses it: one keyed document, save.json in the data
// folder, opened once per world so that the boot scene's first-run test and the progress
// store read the same document.
#pragma once

#include <memory>

#include "engine/core/save_store.h"
#include "engine/core/world.h"

class SaveFacility : public eng::Subsystem {
 public:
  explicit SaveFacility(eng::World& world);
  eng::SaveStore& store();  // opened on first use, in the data folder of that moment

 private:
  std::unique_ptr<eng::SaveStore> m_store;
};

eng::SaveStore& saveFacility();  // the current world's
