/*
 * Vets outside files and text, and answers with a status or a reason string. readFileBounded
 * settles a file's kind and size from its path, opens it, checks the opened file again and reads
 * in a loop that stops one byte past the limit. jsonProblem and textProblem judge bytes already in
 * memory, the first by driving DepthCheck through nlohmann's SAX parser, the second by stepping
 * one UTF-8 sequence at a time.
 */
#include "engine/core/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace eng {
namespace {

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a link";
  return "not a regular file";
}

FileRead failure(ReadStatus status, std::string reason) {
  FileRead r;
  r.status = status;
  r.reason = std::move(reason);
  return r;
}

std::string limitText(std::size_t maxBytes) { return "the " + std::to_string(maxBytes) + "-byte limit"; }

// Counts nesting while nlohmann's parser walks the text; stops it at the first level too deep.
class DepthCheck : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit DepthCheck(int maxDepth) : m_max(maxDepth) {}
  std::string problem;

  // Returning true lets the parser go on; single values leave the depth alone.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool key(string_t&) override { return true; }
  bool start_object(std::size_t) override { return enter(); }
  bool end_object() override { return leave(); }
  bool start_array(std::size_t) override { return enter(); }
  bool end_array() override { return leave(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
    if (problem.empty()) problem = "not valid JSON (at byte " + std::to_string(position) + ")";
    return false;
  }

 private:
  bool enter() {
    // With m_max 2, "[[" reaches depth 2 and passes; a third bracket makes 3 and ends the parse.
    if (++m_depth <= m_max) return true;
    problem = "nested deeper than " + std::to_string(m_max) + " levels";
    return false;
  }
  // Closing gives the level back, so siblings do not add up: [[],[]] reaches 2, not 3.
  bool leave() {
    --m_depth;
    return true;
  }

  int m_max;
  int m_depth = 0;
};

// Length of the UTF-8 sequence starting at s[i], or 0 when it is not well formed (overlong
// forms, surrogates and code points past U+10FFFF included).
std::size_t utf8Length(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  // The range for the second byte alone; later bytes take the plain 0x80 to 0xBF.
  unsigned lo = 0x80, hi = 0xBF;
  // C0 and C1 are left out: they could only start overlong two-byte forms.
  if (c >= 0xC2 && c <= 0xDF)
    n = 2;
  else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    // E0 80 80 would spell NUL in three bytes; from A0 up the value is at least U+0800.
    if (c == 0xE0) lo = 0xA0;
    // ED A0 80 would be U+D800, the first surrogate, so the second byte stops at 9F.
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    // F4 8F BF BF is U+10FFFF, the last code point.
    if (c == 0xF4) hi = 0x8F;
  } else
    return 0;
  // A sequence cut off by the end of the text is refused before its later bytes are read.
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return 0;
  }
  return n;
}

}  // namespace

FileRead readFileBounded(const std::string& path, std::size_t maxBytes) {
  if (path.empty()) return failure(ReadStatus::Missing, "no file named");
  struct stat st {};
  // lstat describes a link itself, where stat would describe its target.
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return failure(ReadStatus::Missing, "no such file");
    return failure(ReadStatus::Failed, std::string("cannot look at it: ") + std::strerror(errno));
  }
  if (S_ISLNK(st.st_mode)) {
    // A link is followed only to a regular file: opening a device or a pipe can block or
    // stream for ever.
    if (::stat(path.c_str(), &st) != 0) return failure(ReadStatus::NotRegular, "a link that leads nowhere");
    if (!S_ISREG(st.st_mode)) return failure(ReadStatus::NotRegular, std::string("a link to ") + kindOf(st.st_mode));
  } else if (!S_ISREG(st.st_mode)) {
    return failure(ReadStatus::NotRegular, kindOf(st.st_mode));
  }
  // For a link, st now holds the target's size, since stat overwrote it.
  if (static_cast<unsigned long long>(st.st_size) > maxBytes)
    return failure(ReadStatus::TooLarge,
                   "larger than " + limitText(maxBytes) + " (" + std::to_string(st.st_size) + " bytes)");

  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return failure(ReadStatus::Failed, std::string("cannot open it: ") + std::strerror(errno));
  // What was opened may not be what was looked at a moment ago.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return failure(ReadStatus::NotRegular, kindOf(st.st_mode));
  }
  FileRead r;
  r.status = ReadStatus::Ok;
  // One byte more than the limit tells a file that grew past it while it was read.
  const std::size_t cap = maxBytes == SIZE_MAX ? maxBytes : maxBytes + 1;
  // The spare byte lets an unchanged file end without growing the buffer: 100 bytes get 101, the
  // first read can fill 100 and the next returns 0.
  r.bytes.resize(std::min<std::size_t>(cap, static_cast<std::size_t>(st.st_size) + 1));
  std::size_t used = 0;
  for (;;) {
    // A full buffer must grow before the next read: asking for 0 bytes returns 0, which would look
    // like the end.
    if (used == r.bytes.size()) {
      if (used >= cap) break;
      r.bytes.resize(std::min(cap, used * 2 + 4096));
    }
    const ssize_t n = ::read(fd, r.bytes.data() + used, r.bytes.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // close may change errno, so it is kept first.
      const int e = errno;
      ::close(fd);
      return failure(ReadStatus::Failed, std::string("read failed: ") + std::strerror(e));
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (used > maxBytes) return failure(ReadStatus::TooLarge, "grew past " + limitText(maxBytes) + " while read");
  r.bytes.resize(used);
  return r;
}

std::string jsonProblem(std::string_view text, int maxDepth) {
  DepthCheck check(maxDepth);
  const bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &check);
  if (ok) return {};
  return check.problem.empty() ? "not valid JSON" : check.problem;
}

std::string textProblem(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    // NUL is well-formed UTF-8, so utf8Length would let it through.
    if (bytes[i] == '\0') return "a NUL byte at byte " + std::to_string(i) + " (not a text file)";
    const std::size_t n = utf8Length(bytes, i);
    if (n == 0) return "not UTF-8 text (at byte " + std::to_string(i) + ")";
    i += n;
  }
  return {};
}

}  // namespace eng
