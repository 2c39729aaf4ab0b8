#include "engine/core/save_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace eng {
namespace fs = std::filesystem;

SaveStore::SaveStore(std::string path) : m_path(std::move(path)) { load(); }

void SaveStore::load() {
  std::error_code ec;
  if (!fs::exists(m_path, ec)) return;
  std::ifstream in(m_path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  Json doc = Json::parse(ss.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    keepFileAside(doc.is_discarded() ? "not valid JSON" : "not a JSON object");
    m_doc = Json::object();
    return;
  }
  m_doc = std::move(doc);
}

std::string SaveStore::keepFileAside(const std::string& reason) {
  const auto stamp =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  std::string aside = m_path + ".corrupt-" + std::to_string(stamp);
  for (int n = 1; fs::exists(aside); ++n)
    aside = m_path + ".corrupt-" + std::to_string(stamp) + "-" + std::to_string(n);
  std::error_code ec;
  fs::rename(m_path, aside, ec);
  if (ec) {
    log::error("SaveStore: could not keep " + m_path + " aside: " + ec.message());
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
  const std::string text = m_doc.dump(2);
  const std::string tmp = m_path + ".tmp";
  std::error_code ec;
  fs::create_directories(fs::path(m_path).parent_path(), ec);
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    log::error("SaveStore: cannot write " + tmp);
    return false;
  }
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) {
      ::close(fd);
      log::error("SaveStore: write to " + tmp + " failed");
      return false;
    }
    done += static_cast<size_t>(n);
  }
  ::fsync(fd);
  ::close(fd);
  if (std::rename(tmp.c_str(), m_path.c_str()) != 0) {
    log::error("SaveStore: cannot replace " + m_path);
    return false;
  }
  // Make the rename itself durable.
  const std::string dir = fs::path(m_path).parent_path().string();
  const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace eng
