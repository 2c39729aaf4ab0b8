// Bounded reading of files that come from outside the game (the data folder, scripts, sprite
// sheets, sound clips): a player edits them, a backup tool restores half of one, another
// program plants a link or a pipe there. Every reader of such a file goes through here:
//
//   readFileBounded(path, maxBytes)
//     Only a regular file is read. A link is followed only when it leads to a regular file
//     (a link to /dev/zero or a pipe is never opened); the opened file is checked again with
//     fstat, so a swap between the check and the open is caught too. A pipe never blocks the
//     open (O_NONBLOCK), a terminal is never taken over (O_NOCTTY). The size is checked before
//     anything is read, and at most maxBytes + 1 bytes are ever read, so a sparse 8 GiB file
//     or one that grows while it is read costs nothing. The result is the bytes or a reason
//     that names the limit ("larger than the 1048576-byte limit (8589934592 bytes)").
//
//   parseJsonBounded(text, maxDepth, out, error)
//     JSON nested deeper than maxDepth is refused while it is parsed (a SAX pass that keeps a
//     counter, never recursing), before any value is built: deep values cost recursion in
//     every later copy and dump. The work is linear in the text.
//
//   textProblem(bytes)
//     Why the bytes are not a text file (a NUL byte, or not UTF-8), or "" when they are.
//
// The caller decides what unreadable means for its file (usually: kept aside, one error line
// naming the reason, defaults used) and picks the limits, generous for real data.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace eng {

enum class ReadStatus {
  Ok,
  Missing,     // no such file: not an error for most callers
  NotRegular,  // a folder, device, pipe, socket, or a link to one
  TooLarge,    // over the caller's limit
  Failed,      // it exists but cannot be read (permissions, I/O error)
};

struct FileRead {
  ReadStatus status = ReadStatus::Missing;
  std::string bytes;   // the whole file when Ok
  std::string reason;  // what was wrong when not Ok, for the caller's log line
  bool ok() const { return status == ReadStatus::Ok; }
};

FileRead readFileBounded(const std::string& path, std::size_t maxBytes);

// "" when text is JSON nested at most maxDepth arrays and objects deep; otherwise why not
// ("not valid JSON: ..." or "nested deeper than 32 levels").
std::string jsonProblem(std::string_view text, int maxDepth);

// Parses text into out (nlohmann::json or nlohmann::ordered_json). False, with the reason in
// error, when it is not JSON or nested deeper than maxDepth; out is then left as it was.
template <class J>
bool parseJsonBounded(std::string_view text, int maxDepth, J& out, std::string& error) {
  error = jsonProblem(text, maxDepth);
  if (!error.empty()) return false;
  J parsed = J::parse(text.begin(), text.end(), nullptr, false);
  if (parsed.is_discarded()) {
    error = "not valid JSON";
    return false;
  }
  out = std::move(parsed);
  return true;
}

std::string textProblem(std::string_view bytes);

}  // namespace eng
