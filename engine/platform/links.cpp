#include "engine/platform/links.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>

#include "engine/core/log.h"

extern char** environ;

namespace eng::platform {

bool isAllowedUrl(std::string_view url) {
  const size_t sep = url.find("://");
  if (sep == std::string_view::npos || sep + 3 >= url.size()) return false;
  std::string scheme;
  for (char c : url.substr(0, sep)) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Only https: every address the game opens is a web or store page over TLS, and any other
  // scheme (plain http, store or file handlers) could hand the address to something else.
  if (scheme != "https") return false;
  // Blanks and control characters never belong in an address; refusing them keeps a crafted
  // address from looking like more than one argument to anything downstream.
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  return true;
}

bool allowedOrLogged(const std::string& url) {
  if (isAllowedUrl(url)) return true;
  log::warning("Links: refused to open '" + url + "' (only https links are opened)");
  return false;
}

namespace {
// Children are reaped on later calls, so opened links leave no zombies behind.
std::vector<pid_t>& children() {
  static std::vector<pid_t> pids;
  return pids;
}
void reapChildren() {
  auto& pids = children();
  std::erase_if(pids, [](pid_t p) { return ::waitpid(p, nullptr, WNOHANG) != 0; });
}
}  // namespace

Spawner posixSpawner() {
  return [](const std::vector<std::string>& args) {
    if (args.empty()) return false;
    reapChildren();
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc != 0) return false;
    children().push_back(pid);
    return true;
  };
}

bool DesktopLinks::openUrl(const std::string& url) {
  if (!allowedOrLogged(url)) return false;
  log::info("Links: opening " + url);
  if (!m_spawn({"xdg-open", url})) {
    log::warning("Links: could not start xdg-open for " + url);
    return false;
  }
  return true;
}

bool RecordingLinks::openUrl(const std::string& url) {
  if (!allowedOrLogged(url)) {
    refused.push_back(url);
    return false;
  }
  opened.push_back(url);
  return true;
}

}  // namespace eng::platform
