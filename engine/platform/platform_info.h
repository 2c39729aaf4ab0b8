// The platform the game runs on and the application's own services: its name and identifier,
// the screen-sleep policy, quitting, and giving memory back.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace eng::platform {

enum class SleepTimeout { NeverSleep, SystemSetting };

class PlatformInfo {
 public:
  virtual ~PlatformInfo() = default;
  virtual bool isAndroid() const;                     // from settings().platform
  virtual std::string platformName() const;           // "Android" or "Desktop"
  virtual std::string applicationIdentifier() const;  // settings().applicationId
  virtual void setScreenSleepTimeout(SleepTimeout t);
  virtual SleepTimeout screenSleepTimeout() const { return m_sleep; }
  virtual void quit();                 // World::requestQuit on the current world
  virtual void releaseUnusedAssets();  // runs every registered cache release
  virtual void reclaimMemory();        // gives freed heap back to the system

 protected:
  SleepTimeout m_sleep = SleepTimeout::SystemSetting;
};

// The desktop also keeps the screen saver off while the game asks the screen never to sleep.
class DesktopPlatformInfo : public PlatformInfo {
 public:
  void setScreenSleepTimeout(SleepTimeout t) override;
};

// Test double: counts the calls.
class RecordingPlatformInfo : public PlatformInfo {
 public:
  void quit() override {
    ++quits;
    PlatformInfo::quit();
  }
  void releaseUnusedAssets() override {
    ++releases;
    PlatformInfo::releaseUnusedAssets();
  }
  void reclaimMemory() override { ++reclaims; }
  int quits = 0, releases = 0, reclaims = 0;
};

// Engine modules with caches (meshes, sprites ...) register what releaseUnusedAssets clears.
// The function returns how many entries it let go.
int addAssetCache(std::string name, std::function<std::size_t()> release);
void removeAssetCache(int id);

}  // namespace eng::platform
