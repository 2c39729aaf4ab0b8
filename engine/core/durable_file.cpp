#include "engine/core/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/core/file_read.h"

namespace eng {
namespace fs = std::filesystem;

namespace {

WriteResult failure(const std::string& what, int err) { return {false, what + ": " + std::strerror(err)}; }

// Writes all of text to fd, going on after short writes and interrupted calls.
bool writeAll(int fd, std::string_view text, int& err) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

WriteResult writeFileDurably(const std::string& path, std::string_view text) {
  const fs::path target(path);
  const std::string dir = target.has_parent_path() ? target.parent_path().string() : std::string(".");
  std::error_code ec;
  fs::create_directories(dir, ec);  // a failure shows at mkstemp, with its reason

  std::string tmp = path + ".tmp-XXXXXX";
  const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);  // O_CREAT | O_EXCL: never opens a link
  if (fd < 0) return failure("cannot create a temporary file in " + dir, errno);

  int err = 0;
  std::string step;
  if (::fchmod(fd, 0644) != 0) {  // mkstemp makes 0600; the data files read like any other
    err = errno;
    step = "cannot set the mode of " + tmp;
  } else if (!writeAll(fd, text, err)) {
    step = "cannot write " + tmp;
  } else if (::fsync(fd) != 0) {
    err = errno;
    step = "cannot flush " + tmp;
  }
  if (::close(fd) != 0 && step.empty()) {
    err = errno;
    step = "cannot close " + tmp;
  }
  if (step.empty() && std::rename(tmp.c_str(), path.c_str()) != 0) {
    err = errno;
    step = "cannot replace " + path;
  }
  if (!step.empty()) {
    ::unlink(tmp.c_str());
    return failure(step, err);
  }

  // The rename is in the folder: flush it too, or a crash could bring the old file back.
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return failure("cannot open " + dir + " to flush it", errno);
  const bool synced = ::fsync(dfd) == 0;
  err = errno;
  ::close(dfd);
  if (!synced) return failure("cannot flush " + dir, err);
  return {};
}

std::optional<std::string> readWholeFile(const std::string& path) {
  FileRead r = readFileBounded(path, 16u << 20);
  if (!r.ok()) return std::nullopt;
  return std::move(r.bytes);
}

std::string moveAside(const std::string& path, std::string* error) {
  const auto stamp =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  std::string aside = path + ".corrupt-" + std::to_string(stamp);
  for (int n = 1; fs::exists(aside); ++n) aside = path + ".corrupt-" + std::to_string(stamp) + "-" + std::to_string(n);
  std::error_code ec;
  fs::rename(path, aside, ec);
  if (ec) {
    if (error) *error = ec.message();
    return {};
  }
  return aside;
}

WriteResult AppendFile::open(const std::string& path) {
  close();
  // O_NONBLOCK: a pipe planted under the name would block the open until a reader came.
  m_fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (m_fd < 0) return failure("cannot open " + path, errno);
  struct stat st {};
  if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close();
    return {false, "cannot open " + path + ": not a regular file"};
  }
  return {};
}

WriteResult AppendFile::append(std::string_view text) {
  if (m_fd < 0) return {false, "no file open"};
  int err = 0;
  if (!writeAll(m_fd, text, err)) return failure("cannot append", err);
  return {};
}

void AppendFile::close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

}  // namespace eng
