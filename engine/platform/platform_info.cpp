/*
 * Answers what platform the game runs on from the settings, and carries out its requests to quit,
 * stay awake or give memory back. Other modules register release functions in a shared table of
 * caches, which releaseUnusedAssets runs through.
 */
#include "engine/platform/platform_info.h"

#include <SDL.h>
#include <malloc.h>

#include <map>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform_settings.h"

namespace eng::platform {

namespace {
struct Cache {
  std::string name;
  std::function<std::size_t()> release;
};
// A local static is created on first use, so a cache may register during static initialisation in
// another source file.
std::map<int, Cache>& caches() {
  static std::map<int, Cache> c;
  return c;
}
int g_nextCache = 0;
}  // namespace

// Ids start at 1 and are not reused; the caller keeps the id for removeAssetCache.
int addAssetCache(std::string name, std::function<std::size_t()> release) {
  caches()[++g_nextCache] = {std::move(name), std::move(release)};
  return g_nextCache;
}
void removeAssetCache(int id) { caches().erase(id); }

bool PlatformInfo::isAndroid() const { return settings().platform == PlatformKind::Android; }
std::string PlatformInfo::platformName() const { return isAndroid() ? "Android" : "Desktop"; }
std::string PlatformInfo::applicationIdentifier() const { return settings().applicationId; }

void PlatformInfo::setScreenSleepTimeout(SleepTimeout t) { m_sleep = t; }

void PlatformInfo::quit() {
  log::info("Application quit requested");
  if (World* w = World::currentOrNull()) w->requestQuit();
}

void PlatformInfo::releaseUnusedAssets() {
  std::size_t released = 0;
  // Looping over the live map would break if a release erased its own entry. A cache registered
  // meanwhile waits for the next call.
  const auto list = caches();  // a release may register or remove caches
  for (const auto& [id, c] : list)
    if (c.release) released += c.release();
  log::info("Released unused assets: " + std::to_string(released) + " cached entries from " +
            std::to_string(list.size()) + " caches");
}

void PlatformInfo::reclaimMemory() {
  // glibc keeps freed heap for reuse; malloc_trim hands what it can back to the system.
  const int trimmed = ::malloc_trim(0);
  log::info(std::string("Reclaimed memory") + (trimmed ? "" : " (nothing to give back)"));
}

void DesktopPlatformInfo::setScreenSleepTimeout(SleepTimeout t) {
  PlatformInfo::setScreenSleepTimeout(t);
  // The policy is stored even when SDL video is not running; only the screen saver call is
  // skipped.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (t == SleepTimeout::NeverSleep)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

}  // namespace eng::platform
