/*
 * Sends each log line to all attached captures first, then to stderr if the console settings allow
 * it. The settings and the capture list live in one shared LogState, where captures add and remove
 * themselves.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

namespace eng {
namespace {
struct LogState {
  LogLevel consoleLevel = LogLevel::Info;
  bool consoleEnabled = true;
  std::vector<LogCapture*> captures;
};
// Built on first use, so logging works even during static construction.
LogState& state() {
  static LogState s;
  return s;
}
const char* prefix(LogLevel l) {
  switch (l) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "";
}
}  // namespace

void log::write(LogLevel level, std::string_view text) {
  LogState& s = state();
  bool silenced = false;
  // Captures record lines of every level, whatever the console minimum; a single silencing capture
  // keeps the line off stderr.
  for (LogCapture* c : s.captures) {
    c->m_lines.push_back({level, std::string(text)});
    silenced = silenced || c->m_silence;
  }
  // The explicit length is needed because a string_view need not end in a null.
  if (!silenced && s.consoleEnabled && level >= s.consoleLevel)
    std::fprintf(stderr, "[%s] %.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
}

// Must agree with write: any capture makes every level wanted.
bool log::wants(LogLevel level) {
  const LogState& s = state();
  return !s.captures.empty() || (s.consoleEnabled && level >= s.consoleLevel);
}

void log::setConsoleLevel(LogLevel minimum) { state().consoleLevel = minimum; }
void log::setConsoleEnabled(bool on) { state().consoleEnabled = on; }

LogCapture::LogCapture(bool silenceConsole) : m_silence(silenceConsole) { state().captures.push_back(this); }
// Erasing by address lets captures end in any order.
LogCapture::~LogCapture() { std::erase(state().captures, this); }

bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }
bool LogCapture::containsPart(std::string_view part) const {
  return std::any_of(m_lines.begin(), m_lines.end(),
                     [&](const Line& l) { return l.text.find(part) != std::string::npos; });
}
int LogCapture::count(std::string_view text) const {
  return static_cast<int>(std::count_if(m_lines.begin(), m_lines.end(), [&](const Line& l) { return l.text == text; }));
}

}  // namespace eng
