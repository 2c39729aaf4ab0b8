// The keyed save facility: one JSON document of keyed values (save.json in the data folder).
//
// Values keep their property order (ordered JSON). Every set/remove writes the whole document
// through writeFileDurably (engine/core/durable_file.h), so a crash, a full disk or an unwritable
// folder leaves either the old or the new document; a failed write is logged and the values stay
// in memory. A file that cannot be read (not
// JSON, or not an object) is moved aside as "save.json.corrupt-<time>" and never overwritten;
// the store then starts empty and logs an error line.
//
// The file comes from outside, so reading it is bounded (engine/core/file_read.h): only a
// regular file of at most kMaxFileBytes, nested at most kMaxDepth deep; anything else is
// unreadable and kept aside the same way.
//
// Values this run did not write itself (keys found in the file and never set since) are carried
// into every save, as a keyed facility must, but compactly and only within kForeignBudget bytes
// in file order: a planted value cannot make every later save grow. A value past the budget is
// left out of the next save, after a copy of the file as it was is kept beside it
// ("save.json.trimmed-<time>") and a warning names the value.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace eng {

using Json = nlohmann::ordered_json;

class SaveStore {
 public:
  static constexpr std::size_t kMaxFileBytes = 1 << 20;  // a real save is about 3 KB
  static constexpr int kMaxDepth = 32;                   // the record itself is 4 deep
  static constexpr std::size_t kForeignBudget = 64 * 1024;

  explicit SaveStore(std::string path);  // reads the file now, if it exists

  // The reading side on its own: the file's text to the document, or false and why not.
  static bool parseDocument(std::string_view text, Json& doc, std::string& why);

  bool hasKey(const std::string& key) const;
  std::optional<Json> get(const std::string& key) const;
  void set(const std::string& key, Json value);  // writes the file at once
  void remove(const std::string& key);           // writes the file at once
  const std::string& path() const { return m_path; }

  // Keeps the current file aside (as a corrupt one) without touching the values in memory.
  // Used when a value parses as JSON but cannot be read by its owner.
  std::string keepFileAside(const std::string& reason);

 private:
  void load();
  bool write();
  std::string documentText();  // drops foreign values past the budget (copy kept, logged)

  std::string m_path;
  Json m_doc = Json::object();
  std::set<std::string> m_written;  // keys set by this run: written in full, never budgeted
};

}  // namespace eng
