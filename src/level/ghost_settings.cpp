#include "src/level/ghost_settings.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/core/paths.h"
#include "engine/platform/atomic_file.h"

namespace ghost_settings {
namespace {

constexpr int kVersion = 1;
constexpr std::size_t kMaxBytes = 4096;  // a few keys; anything larger is not ours

std::string file() { return eng::paths::dataFile("ghost.json"); }

// The setting as last read or written, with the file it belongs to (a change of data folder
// reads the new one).
struct Cache {
  std::string file;
  std::optional<bool> on;
};
Cache& cache() {
  static Cache c;
  return c;
}

bool readFile() {
  const std::optional<std::string> text = eng::platform::readWholeFile(file());
  if (!text) return true;  // never set: on
  if (text->size() <= kMaxBytes) {
    const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_object() && doc.value("version", 0) == kVersion && doc.contains("ghost") && doc["ghost"].is_boolean())
      return doc["ghost"].get<bool>();
  }
  eng::platform::keepAside(file(), "ghost setting: not a version 1 settings file; the ghost stays on");
  return true;
}

}  // namespace

bool enabled() {
  Cache& c = cache();
  if (!c.on || c.file != file()) {
    c.file = file();
    c.on = readFile();
  }
  return *c.on;
}

void setEnabled(bool on) {
  cache() = {file(), on};
  const nlohmann::json doc = {{"version", kVersion}, {"ghost", on}};
  eng::platform::writeFileAtomically(file(), doc.dump());
}

void forget() { cache().on.reset(); }

}  // namespace ghost_settings
