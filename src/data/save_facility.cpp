/*
 * Opens the save document on first use and gives later callers in the same world that one store.
 */
#include "src/data/save_facility.h"

#include "engine/core/paths.h"

SaveFacility::SaveFacility(eng::World& /*world*/) {}

eng::SaveStore& SaveFacility::store() {
  if (!m_store) m_store = std::make_unique<eng::SaveStore>(eng::paths::dataFile("save.json"));
  return *m_store;
}

eng::SaveStore& saveFacility() { return eng::world().subsystem<SaveFacility>().store(); }
