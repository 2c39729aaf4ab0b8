// The debug log. Lines go to stderr (from a level chosen at start-up) and to every attached
// sink; tests attach a LogCapture to read what was logged and to keep expected errors quiet.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Debug, Info, Warning, Error };

namespace log {
void write(LogLevel level, std::string_view text);
inline void debug(std::string_view t) { write(LogLevel::Debug, t); }
inline void info(std::string_view t) { write(LogLevel::Info, t); }
inline void warning(std::string_view t) { write(LogLevel::Warning, t); }
inline void error(std::string_view t) { write(LogLevel::Error, t); }

// Whether a line at this level goes anywhere (the console or a capture): per-step debug lines
// test it first, so that building their text costs nothing when nobody reads them.
bool wants(LogLevel level);

void setConsoleLevel(LogLevel minimum);  // lines below it are not printed (default Info)
void setConsoleEnabled(bool on);
}  // namespace log

// Records every line while alive; optionally keeps them off the console.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  explicit LogCapture(bool silenceConsole = true);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& lines() const { return m_lines; }
  bool contains(std::string_view text) const;      // any line equal to text
  bool containsPart(std::string_view part) const;  // any line containing part
  int count(std::string_view text) const;
  void clear() { m_lines.clear(); }

 private:
  friend void log::write(LogLevel, std::string_view);
  std::vector<Line> m_lines;
  bool m_silence;
};

}  // namespace eng
