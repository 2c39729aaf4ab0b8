// Opening outside links (store pages, social pages). Only https addresses are opened; anything
// else is refused with a log line and nothing is run.
// The desktop opens a link with xdg-open, spawned without a shell, the address as its one
// argument, so no character of an address is ever interpreted.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::platform {

bool isAllowedUrl(std::string_view url);       // scheme https, no blanks or controls
bool allowedOrLogged(const std::string& url);  // isAllowedUrl, with the refusal's log line when not

class Links {
 public:
  virtual ~Links() = default;
  virtual bool openUrl(const std::string& url) = 0;  // false when refused or not started
};

// Runs argv[0] (looked up in PATH) with the given arguments, without a shell, not waiting.
using Spawner = std::function<bool(const std::vector<std::string>& argv)>;
Spawner posixSpawner();

class DesktopLinks : public Links {
 public:
  explicit DesktopLinks(Spawner spawner = posixSpawner()) : m_spawn(std::move(spawner)) {}
  bool openUrl(const std::string& url) override;

 private:
  Spawner m_spawn;
};

// Test double: remembers what it was asked to open.
class RecordingLinks : public Links {
 public:
  bool openUrl(const std::string& url) override;
  std::vector<std::string> opened;  // allowed links, in order
  std::vector<std::string> refused;
};

}  // namespace eng::platform
