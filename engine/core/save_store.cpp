/*
 * Holds keyed JSON values in memory and mirrors them to one file. Construction reads the file
 * under size and depth limits and moves an unreadable one aside. After that, each change rewrites
 * the whole document: the text is built first, which may drop values this run did not set, and
 * then handed to the durable writer. The set of keys written by this run decides which values are
 * exempt from the budget and pretty-printed.
 */
#include "engine/core/save_store.h"

#include <chrono>
#include <filesystem>
#include <vector>

#include "engine/core/durable_file.h"
#include "engine/core/file_read.h"
#include "engine/core/log.h"

namespace eng {
namespace fs = std::filesystem;

SaveStore::SaveStore(std::string path) : m_path(std::move(path)) { load(); }

bool SaveStore::parseDocument(std::string_view text, Json& doc, std::string& why) {
  Json parsed;
  // Parsing goes into a local, so doc is left untouched unless the whole text is accepted.
  if (!parseJsonBounded(text, kMaxDepth, parsed, why)) return false;
  if (!parsed.is_object()) {
    why = "not a JSON object";
    return false;
  }
  doc = std::move(parsed);
  return true;
}

void SaveStore::load() {
  const FileRead file = readFileBounded(m_path, kMaxFileBytes);
  if (file.status == ReadStatus::Missing) return;
  std::string why = file.reason;
  // A failed read keeps the reader's reason; otherwise parseDocument supplies why.
  if (!file.ok() || !parseDocument(file.bytes, m_doc, why)) {
    keepFileAside(why);
    m_doc = Json::object();
  }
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
  // Must come before write(), which would otherwise count the new value against the foreign
  // budget.
  m_written.insert(key);
  m_doc[key] = std::move(value);
  write();
}

void SaveStore::remove(const std::string& key) {
  m_doc.erase(key);
  write();
}

namespace {

// Never throws: text the game did not check (a typed name) is written with bad UTF-8 replaced.
std::string dumpValue(const Json& v, int indent) { return v.dump(indent, ' ', false, Json::error_handler_t::replace); }

}  // namespace

std::string SaveStore::documentText() {
  std::vector<std::string> over;
  std::size_t foreign = 0;
  for (auto it = m_doc.begin(); it != m_doc.end(); ++it) {
    if (m_written.count(it.key())) continue;
    const std::size_t size = it.key().size() + dumpValue(it.value(), -1).size();
    // A value that does not fit is skipped without ending the count, so a smaller one later may
    // still fit. With foreign sizes 40000, 30000 and 20000 against 65536, the second is dropped
    // and the third brings the total to 60000.
    if (foreign + size > kForeignBudget)
      over.push_back(it.key());
    else
      foreign += size;
  }
  if (!over.empty()) {
    const auto stamp =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::string copy = m_path + ".trimmed-" + std::to_string(stamp);
    // Two trims within one millisecond share a stamp; the counter keeps the second from taking the
    // first copy's name.
    for (int n = 1; fs::exists(copy); ++n)
      copy = m_path + ".trimmed-" + std::to_string(stamp) + "-" + std::to_string(n);
    std::error_code ec;
    fs::copy_file(m_path, copy, ec);
    for (const auto& key : over) {
      log::warning("SaveStore: the value under \"" + key + "\" is past the " + std::to_string(kForeignBudget) +
                   "-byte budget for values the game did not write; left out of " + m_path +
                   (ec ? std::string(" (the file as it was could not be copied: ") + ec.message() + ")"
                       : ", the file as it was is kept as " + copy));
      // Erased from memory as well, so get() no longer finds it. The keys were gathered first
      // because erasing during the walk would invalidate its iterator.
      m_doc.erase(key);
    }
  }
  // One property per line; the game's own values pretty, everything else compact (a value
  // nobody here wrote may be deep or long, and pretty-printing it costs per level).
  std::string out = "{";
  const char* sep = "\n  ";
  for (auto it = m_doc.begin(); it != m_doc.end(); ++it) {
    out += sep;
    sep = ",\n  ";
    out += dumpValue(Json(it.key()), -1) + ": ";
    if (!m_written.count(it.key())) {
      out += dumpValue(it.value(), -1);
      continue;
    }
    for (const char c : dumpValue(it.value(), 2)) {
      out += c;
      if (c == '\n') out += "  ";  // JSON text holds no raw line breaks inside strings
    }
  }
  out += m_doc.empty() ? "}" : "\n}";
  return out;
}

bool SaveStore::write() {
  // The text is built before the writer starts, so a copy made while trimming still holds the old
  // file.
  const WriteResult r = writeFileDurably(m_path, documentText());
  if (!r) log::error("SaveStore: could not save " + m_path + " (" + r.error + "); the old file is kept");
  return r.ok;
}

}  // namespace eng
