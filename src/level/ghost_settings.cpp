#include "src/level/ghost_settings.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/core/durable_file.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"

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
  const std::optional<std::string> text = eng::readWholeFile(file());
  if (!text) return true;  // never set: on
  if (text->size() <= kMaxBytes) {
    const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_object() && doc.value("version", 0) == kVersion && doc.contains("ghost") && doc["ghost"].is_boolean())
      return doc["ghost"].get<bool>();
  }
  const std::string aside = eng::moveAside(file());
  eng::log::warning("GhostSettings -- " + file() + " is not a version 1 ghost setting" +
                    (aside.empty() ? std::string() : ", kept aside as " + aside) + "; the ghost stays on");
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
  if (const eng::WriteResult w = eng::writeFileDurably(file(), doc.dump()); !w)
    eng::log::error("GhostSettings -- could not write " + file() + ": " + w.error);
}

void forget() { cache().on.reset(); }

}  // namespace ghost_settings
