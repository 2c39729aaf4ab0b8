/*
 * Keeps named events in one process-wide State: a name joins the list in memory first, then the
 * append file if one is open. File trouble is logged and leaves the list working.
 */
#include "engine/core/analytics.h"

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/core/durable_file.h"
#include "engine/core/log.h"

namespace eng::analytics {
namespace {
struct State {
  std::vector<std::string> events;
  AppendFile file;
  // Set when state() is first called, so "t" counts from then.
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};
State& state() {
  static State s;
  return s;
}
}  // namespace

void customEvent(std::string_view name) {
  State& s = state();
  s.events.emplace_back(name);
  if (s.file.isOpen()) {
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - s.start).count();
    nlohmann::ordered_json j;
    j["t"] = t;
    j["event"] = std::string(name);
    // The replace handler turns bad UTF-8 into U+FFFD, where dump would otherwise throw.
    if (const WriteResult r = s.file.append(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n');
        !r) {
      log::error("Analytics: " + r.error + "; no more events are written to the file");
      // Once closed, isOpen() is false, so a full disk logs one error, not one per event.
      s.file.close();
    }
  }
}

const std::vector<std::string>& events() { return state().events; }
void clear() { state().events.clear(); }

void setFile(const std::string& path) {
  State& s = state();
  s.file.close();
  if (path.empty()) return;
  if (const WriteResult r = s.file.open(path); !r) log::error("Analytics: " + r.error);
}

bool sent(std::string_view name) { return count(name) > 0; }
int count(std::string_view name) {
  const auto& e = state().events;
  return static_cast<int>(std::count(e.begin(), e.end(), name));
}

}  // namespace eng::analytics
