#include "engine/core/save_store.h"

#include <filesystem>

#include "engine/core/durable_file.h"
#include "engine/core/log.h"

namespace eng {
namespace fs = std::filesystem;

SaveStore::SaveStore(std::string path) : m_path(std::move(path)) { load(); }

void SaveStore::load() {
  std::error_code ec;
  if (!fs::exists(m_path, ec)) return;
  const auto text = readWholeFile(m_path);
  Json doc = Json::parse(text.value_or(std::string()), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    keepFileAside(doc.is_discarded() ? "not valid JSON" : "not a JSON object");
    m_doc = Json::object();
    return;
  }
  m_doc = std::move(doc);
}

std::string SaveStore::keepFileAside(const std::string& reason) {
  std::string why;
  const std::string aside = moveAside(m_path, &why);
  if (aside.empty()) {
    log::error("SaveStore: could not keep " + m_path + " aside: " + why);
    return {};
  }
  log::error("SaveStore: " + m_path + " is unreadable (" + reason + "); kept aside as " + aside +
             ", starting a fresh save");
  return aside;
}

bool SaveStore::hasKey(const std::string& key) const { return m_doc.contains(key); }

std::optional<Json> SaveStore::get(const std::string& key) const {
  auto it = m_doc.find(key);
  if (it == m_doc.end()) return std::nullopt;
  return *it;
}

void SaveStore::set(const std::string& key, Json value) {
  m_doc[key] = std::move(value);
  write();
}

void SaveStore::remove(const std::string& key) {
  m_doc.erase(key);
  write();
}

bool SaveStore::write() {
  const WriteResult r = writeFileDurably(m_path, m_doc.dump(2));
  if (!r) log::error("SaveStore: could not save " + m_path + " (" + r.error + "); the old file is kept");
  return r.ok;
}

}  // namespace eng
