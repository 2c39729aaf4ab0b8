/*
 * Works out where the game's data and resources live, and joins file names onto those folders. The
 * setters write overrides held in function-local statics and the getters consult them on each
 * call, so a new override takes effect at the next look-up. An empty override means none is set.
 */
#include "engine/core/paths.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace eng::paths {
namespace fs = std::filesystem;
namespace {
std::string& dataOverride() {
  static std::string s;
  return s;
}
std::string& resourceOverride() {
  static std::string s;
  return s;
}

std::string defaultDataDir() {
  // A variable that is set but empty counts as unset and falls through to the next source.
  if (const char* d = std::getenv("ZINDREL_DATA_DIR"); d && *d) return d;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/zindrel";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/zindrel";
  return "./zindrel-data";
}

std::string defaultResourceDir() {
  if (const char* r = std::getenv("ZINDREL_RESOURCE_DIR"); r && *r) return r;
  std::error_code ec;
  // On Linux this link names the running binary, so the result does not depend on the working
  // directory.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path beside = exe.parent_path() / "resources";
    if (fs::is_directory(beside, ec)) return beside.string();
  }
#ifdef ZINDREL_SOURCE_RESOURCES
  return ZINDREL_SOURCE_RESOURCES;
#else
  return "resources";
#endif
}
}  // namespace

const std::string& dataDir() {
  static std::string cached;
  const std::string wanted = dataOverride().empty() ? defaultDataDir() : dataOverride();
  // The folder is created only when the answer changes. Callers hold a reference to this static,
  // so its text changes under them after a new override.
  if (cached != wanted) {
    cached = wanted;
    std::error_code ec;
    fs::create_directories(cached, ec);
  }
  return cached;
}

void setDataDir(const std::string& dir) { dataOverride() = dir; }
std::string dataFile(const std::string& name) { return dataDir() + "/" + name; }

const std::string& resourceDir() {
  static std::string cached;
  cached = resourceOverride().empty() ? defaultResourceDir() : resourceOverride();
  return cached;
}
void setResourceDir(const std::string& dir) { resourceOverride() = dir; }
std::string resourcePath(const std::string& relative) { return resourceDir() + "/" + relative; }

}  // namespace eng::paths
