#include "engine/platform/local_notifications.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/durable_file.h"
#include "engine/core/file_read.h"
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

namespace {

// A whole number from 1 to INT_MAX, whichever way the parser stored it.
bool positiveInt(const nlohmann::json& j, int& out) {
  if (!j.is_number_integer()) return false;
  if (j.is_number_unsigned()) {
    const auto v = j.get<unsigned long long>();
    if (v < 1 || v > static_cast<unsigned long long>(INT_MAX)) return false;
    out = static_cast<int>(v);
    return true;
  }
  const auto v = j.get<long long>();
  if (v < 1 || v > INT_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

// One pending entry as the file holds it; false when any property is missing or of the wrong
// type, or the id is not a positive 32-bit number, or the time is not a finite number.
bool readEntry(const nlohmann::json& j, LocalNotification& n) {
  if (!j.is_object()) return false;
  const auto id = j.find("id"), title = j.find("title"), body = j.find("body"), category = j.find("category"),
             fireAt = j.find("fireAt"), repeat = j.find("repeat");
  if (id == j.end() || title == j.end() || body == j.end() || category == j.end() || fireAt == j.end() ||
      repeat == j.end())
    return false;
  if (!positiveInt(*id, n.id) || !title->is_string() || !body->is_string() || !category->is_string() ||
      !fireAt->is_number() || !repeat->is_string())
    return false;
  const double at = fireAt->get<double>();
  if (!std::isfinite(at)) return false;
  const std::string& r = repeat->get_ref<const std::string&>();
  if (r != "daily" && r != "none") return false;
  n.title = title->get<std::string>();
  n.body = body->get<std::string>();
  n.category = category->get<std::string>();
  n.fireAt = at;
  n.repeat = r == "daily" ? NotificationRepeat::Daily : NotificationRepeat::None;
  return true;
}

}  // namespace

void NotificationCenter::load() {
  if (m_loaded) return;
  m_loaded = true;
  if (m_file.empty()) return;
  const FileRead file = readFileBounded(m_file, kMaxFileBytes);
  if (file.status == ReadStatus::Missing) return;
  // The whole file or nothing: a list that is partly wrong is no list, kept aside for a look
  // and replaced by the next save. The game goes on either way.
  const auto unreadable = [this](const std::string& why) {
    m_pending.clear();
    m_nextId = 1;
    const std::string aside = moveAside(m_file);
    log::error(m_file + " is unreadable (" + why + "); " +
               (aside.empty() ? "could not move it aside" : "kept aside as " + aside) + ", starting afresh");
  };
  if (!file.ok()) return unreadable(file.reason);
  nlohmann::json doc;
  std::string why;
  if (!parseJsonBounded(file.bytes, 8, doc, why)) return unreadable(why);
  if (!doc.is_object()) return unreadable("not a notification list");
  const auto pending = doc.find("pending");
  if (pending == doc.end() || !pending->is_array()) return unreadable("no \"pending\" list");
  if (const auto next = doc.find("nextId"); next != doc.end()) {
    if (!positiveInt(*next, m_nextId)) return unreadable("\"nextId\" is not a positive 32-bit number");
  }
  for (const auto& j : *pending) {
    LocalNotification n;
    if (!readEntry(j, n)) return unreadable("a pending notification that cannot be read");
    m_pending.push_back(n);
  }
}

int NotificationCenter::nextId() {
  // Ids count up; at the top of the range the smallest id no pending notification holds is
  // taken instead, so an id never overflows and never names two notifications.
  if (m_nextId < INT_MAX &&
      std::none_of(m_pending.begin(), m_pending.end(), [this](const LocalNotification& n) { return n.id >= m_nextId; }))
    return m_nextId++;
  int id = 1;
  std::vector<int> used;
  for (const auto& n : m_pending) used.push_back(n.id);
  std::sort(used.begin(), used.end());
  for (int u : used) {
    if (u > id) break;
    if (u == id) ++id;
  }
  m_nextId = id < INT_MAX ? id + 1 : 1;
  return id;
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
  const double delay = std::isfinite(delaySeconds) ? std::max(0.0, delaySeconds) : 0.0;
  LocalNotification n{nextId(), title, body, category, m_clock() + delay, repeat};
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
      // A device shows a missed repeating notification once, not once per missed day: the
      // next time is the first whole day after now, computed, not stepped a day at a time.
      const double days = std::floor((now - it->fireAt) / kDay) + 1.0;
      it->fireAt += days * kDay;
      if (!(it->fireAt > now)) it->fireAt = now + kDay;  // precision lost far from now
      ++it;
    } else {
      it = m_pending.erase(it);
    }
  }
  if (changed) save();
}

}  // namespace eng::platform
