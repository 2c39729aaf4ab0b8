#include "engine/platform/local_notifications.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/core/durable_file.h"
#include "engine/core/log.h"
#include "engine/platform/services.h"

namespace eng::platform {

static constexpr double kDay = 24.0 * 60.0 * 60.0;

double NotificationCenter::wallClock() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

NotificationCenter::NotificationCenter(std::string file, Clock clock, bool notes)
    : m_file(std::move(file)), m_clock(std::move(clock)), m_notes(notes) {}

void NotificationCenter::initialize() {
  if (m_initialized) return;
  load();
  m_initialized = true;
  update();  // what fell due while the game was closed
}

void NotificationCenter::load() {
  if (m_loaded) return;
  m_loaded = true;
  if (m_file.empty()) return;
  const auto text = readWholeFile(m_file);
  if (!text) return;
  const auto doc = nlohmann::json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.value("pending", nlohmann::json::array()).is_array()) {
    const std::string aside = moveAside(m_file);
    log::error(m_file + " is unreadable (not a notification list); " +
               (aside.empty() ? "could not move it aside" : "kept aside as " + aside) + ", starting afresh");
    return;
  }
  m_nextId = doc.value("nextId", 1);
  for (const auto& j : doc["pending"]) {
    if (!j.is_object()) continue;
    LocalNotification n;
    n.id = j.value("id", 0);
    n.title = j.value("title", "");
    n.body = j.value("body", "");
    n.category = j.value("category", "");
    n.fireAt = j.value("fireAt", 0.0);
    n.repeat = j.value("repeat", "") == "daily" ? NotificationRepeat::Daily : NotificationRepeat::None;
    m_pending.push_back(n);
    if (n.id >= m_nextId) m_nextId = n.id + 1;
  }
}

void NotificationCenter::save() const {
  if (m_file.empty()) return;
  nlohmann::json doc;
  doc["nextId"] = m_nextId;
  doc["pending"] = nlohmann::json::array();
  for (const auto& n : m_pending)
    doc["pending"].push_back({{"id", n.id},
                              {"title", n.title},
                              {"body", n.body},
                              {"category", n.category},
                              {"fireAt", n.fireAt},
                              {"repeat", n.repeat == NotificationRepeat::Daily ? "daily" : "none"}});
  if (const WriteResult r = writeFileDurably(m_file, doc.dump(2)); !r)
    log::error("Could not save " + m_file + " (" + r.error + "); the old file is kept");
}

int NotificationCenter::schedule(const std::string& title, const std::string& body, const std::string& category,
                                 double delaySeconds, NotificationRepeat repeat) {
  load();  // never overwrite what an earlier run left pending
  LocalNotification n{m_nextId++, title, body, category, m_clock() + std::max(0.0, delaySeconds), repeat};
  m_pending.push_back(n);
  log::info("Local notification " + std::to_string(n.id) + " scheduled in " +
            std::to_string(static_cast<long long>(delaySeconds)) + " s" +
            (repeat == NotificationRepeat::Daily ? ", then daily" : "") + ": " + title + " - " + body);
  save();
  return n.id;
}

void NotificationCenter::removeAllDelivered() { m_delivered.clear(); }

void NotificationCenter::cancelAllPending() {
  load();
  if (!m_pending.empty()) log::info("Local notifications: " + std::to_string(m_pending.size()) + " pending cancelled");
  m_pending.clear();
  save();
}

void NotificationCenter::deliver(const LocalNotification& n) {
  m_delivered.push_back(n);
  log::info("Local notification delivered: " + n.title + " - " + n.body);
  if (m_notes) services().alerts().note(n.title + ": " + n.body, 5.0f);
}

void NotificationCenter::update() {
  if (!m_initialized || m_pending.empty()) return;
  const double now = m_clock();
  bool changed = false;
  for (auto it = m_pending.begin(); it != m_pending.end();) {
    if (it->fireAt > now) {
      ++it;
      continue;
    }
    deliver(*it);
    changed = true;
    if (it->repeat == NotificationRepeat::Daily) {
      // A device shows a missed repeating notification once, not once per missed day.
      while (it->fireAt <= now) it->fireAt += kDay;
      ++it;
    } else {
      it = m_pending.erase(it);
    }
  }
  if (changed) save();
}

}  // namespace eng::platform
