// The keyed save facility: one JSON document of keyed values (save.json in the data folder).
//
// Values keep their property order (ordered JSON). Every set/remove writes the whole document
// through writeFileDurably (engine/core/durable_file.h), so a crash, a full disk or an unwritable
// folder leaves either the old or the new document; a failed write is logged and the values stay
// in memory. A file that cannot be read (not
// JSON, or not an object) is moved aside as "save.json.corrupt-<time>" and never overwritten;
// the store then starts empty and logs an error line.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace eng {

using Json = nlohmann::ordered_json;

class SaveStore {
 public:
  explicit SaveStore(std::string path);  // reads the file now, if it exists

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

  std::string m_path;
  Json m_doc = Json::object();
};

}  // namespace eng
