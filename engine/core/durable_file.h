// Durable files in the data folder: the save, the store's owned products, the scheduled
// notifications. One way to write them, so a crash, a full disk or a folder that cannot be
// written never leaves a truncated file in place of the old one:
//
//   a temporary file is made beside the target (mkstemp: created exclusively, never through a
//   link), every write is checked, the file is flushed to disk (fsync) and closed (checked),
//   renamed over the target, and the folder is flushed so the rename itself survives a crash.
//   On any failure the temporary file is removed, the old file is left as it was, and the
//   caller hears what failed (the helper logs nothing: the caller names the file in its log).
//
// Appended logs (analytics) open with AppendFile, which never follows a link. Reading these
// files back is bounded: engine/core/file_read.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace eng {

struct WriteResult {
  bool ok = true;
  std::string error;  // what failed, with the system's reason, when !ok
  explicit operator bool() const { return ok; }
};

WriteResult writeFileDurably(const std::string& path, std::string_view text);

// The whole file, read bounded (a regular file of at most 16 MiB, engine/core/file_read.h);
// nullopt when it is missing or cannot be read. New readers call readFileBounded with their own
// limit and get the reason too.
std::optional<std::string> readWholeFile(const std::string& path);

// Moves an unreadable file aside as "<path>.corrupt-<ms since epoch>[-n]" so it is never
// overwritten; returns the new name, or "" (and the reason in *error) when it could not move.
std::string moveAside(const std::string& path, std::string* error = nullptr);

// A file opened for appending, created if missing (0644), refused if the path is a link or
// not a regular file (a pipe there would block the open for ever).
class AppendFile {
 public:
  AppendFile() = default;
  ~AppendFile() { close(); }
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  WriteResult open(const std::string& path);
  WriteResult append(std::string_view text);  // the whole text, or a failure
  void close();
  bool isOpen() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

}  // namespace eng
