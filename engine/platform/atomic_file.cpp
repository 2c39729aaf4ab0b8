/*
 * Swaps a file's contents in one step, reads a file back whole, and renames a damaged one out of
 * the way. Until the final rename succeeds the old file stays untouched, so a failed write costs
 * only the new text.
 */
#include "engine/platform/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace eng::platform {
namespace fs = std::filesystem;

bool writeFileAtomically(const std::string& path, const std::string& text) {
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  const std::string tmp = path + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    log::error("Cannot write " + tmp);
    return false;
  }
  size_t done = 0;
  bool ok = true;
  while (ok && done < text.size()) {
    // A write may take only part of the text: if 4 of 10 bytes go out, the next pass sends 6 from
    // offset 4.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0)
      ok = false;
    else
      done += static_cast<size_t>(n);
  }
  // Flushing has to precede the rename, or a crash could leave the final name on incomplete data.
  ok = ok && ::fsync(fd) == 0;
  // Close stands on the left so that it runs even after an earlier failure.
  ok = (::close(fd) == 0) && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    log::error("Cannot write " + path);
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

std::optional<std::string> readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string keepAside(const std::string& path, const std::string& reason) {
  const auto stamp =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  const std::string aside = path + ".corrupt-" + std::to_string(stamp);
  std::error_code ec;
  fs::rename(path, aside, ec);
  log::error(path + " is unreadable (" + reason + "); kept aside as " + aside + ", starting afresh");
  return aside;
}

}  // namespace eng::platform
