#include "src/data/data_manager.h"

#include <chrono>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/services.h"
#include "src/data/data_json.h"
#include "src/data/data_repair.h"
#include "src/data/save_facility.h"
#include "src/data/static_data.h"

namespace {

// A copy of the save file beside it, taken before a repaired record replaces it.
std::string keepCopy(const std::string& path) {
  namespace fs = std::filesystem;
  const auto stamp =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  std::string copy = path + ".before-repair-" + std::to_string(stamp);
  for (int n = 1; fs::exists(copy); ++n)
    copy = path + ".before-repair-" + std::to_string(stamp) + "-" + std::to_string(n);
  std::error_code ec;
  fs::copy_file(path, copy, ec);
  if (ec) {
    eng::log::error("DataManager: could not copy " + path + " aside: " + ec.message());
    return {};
  }
  return copy;
}

}  // namespace

void DataManager::createFresh() {
  data = Data();
  StaticData::AddStaticData(data);
  Save();
}

void DataManager::Load() {
  eng::SaveStore& store = saveFacility();
  m_unreadable = false;
  const auto stored = store.get(key);
  if (!stored) {
    createFresh();
    return;
  }
  Data read;
  std::string error;
  if (!readData(*stored, read, error)) {
    // The player's file stays as it was, beside the new one; play goes on with a new record.
    const std::string aside = store.keepFileAside("the progress record cannot be read: " + error);
    eng::log::error("DataManager: the saved progress cannot be read (" + error + "); " +
                    (aside.empty() ? std::string("the file could not be kept aside") : "kept as " + aside) +
                    "; starting a new record");
    m_unreadable = true;
    createFresh();
    return;
  }
  const auto repairs = repairData(read);
  data = std::move(read);
  if (!repairs.empty()) {
    const std::string copy = keepCopy(store.path());
    for (const auto& r : repairs) eng::log::warning("DataManager: repaired the saved progress: " + r);
    if (!copy.empty()) eng::log::warning("DataManager: the record as it was is kept as " + copy);
    Save();
  }
}

void DataManager::Save() { saveFacility().set(key, toJson(data)); }

void DataManager::reset() {
  eng::SaveStore& store = saveFacility();
  if (!store.hasKey(key)) return;
  store.remove(key);
  Load();
  eng::platform::services().info().reclaimMemory();
  // The boot scene runs again with every manager alive: it creates nothing, and as the new
  // record is already saved it opens the welcome-back popup.
  world().loadScene("Loader");
}
