/*
 * Turns scenario text into commands and plays them in order on a World. parseScript yields either
 * the full command list or an error, and execute relies on its checks: it looks key names up again
 * without testing the result. Key and type commands tick the world themselves, so the game has had
 * a frame to react before the next command runs. Marks kept between commands let a dump list only
 * new one-shots and a log only new lines.
 */
#include "tools/script_runner.h"

#include <cctype>
#include <istream>
#include <ostream>
#include <sstream>

#include "engine/audio/audio_system.h"
#include "engine/core/analytics.h"
#include "engine/core/file_read.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_system.h"
#include "tools/cli_options.h"

namespace tools {
namespace {

// Carriage returns count as blanks, so files with CRLF line ends parse the same. A string of
// blanks alone gives an empty one.
std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

const char* levelName(eng::LogLevel l) {
  switch (l) {
    case eng::LogLevel::Debug:
      return "debug";
    case eng::LogLevel::Info:
      return "info";
    case eng::LogLevel::Warning:
      return "warning";
    case eng::LogLevel::Error:
      return "error";
  }
  return "";
}

// What a keyboard can type: valid UTF-8 without control characters (Enter, Tab and Backspace
// are keys: `key tap Enter`). "" when it can, else the reason.
std::string untypable(const std::string& text) {
  // Moves on by whole sequences, so each check starts at the first byte of a character; a length
  // of 0 means the bytes there are not valid UTF-8.
  for (size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const int len = eng::ui::utf8::sequenceLength(text, i, &cp);
    if (len == 0) return "type needs UTF-8 text";
    if (eng::ui::utf8::isControl(cp)) return "type cannot type control characters";
    i += static_cast<size_t>(len);
  }
  return {};
}

bool endsWithPng(const std::string& s) {
  // Five characters are the least that leave a name before the ending: "a.png" passes, ".png"
  // alone does not.
  if (s.size() < 5) return false;
  std::string ext = s.substr(s.size() - 4);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 127 become where char is signed.
  for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return ext == ".png";
}

}  // namespace

ScriptParse parseScript(std::istream& in) {
  ScriptParse p;
  std::string raw;
  int lineNo = 0;
  // Sum of the waits so far, so that many short waits cannot add up to more than one wait may
  // last.
  double waited = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    const std::string line = trim(raw);
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ss(line);
    std::string verb;
    ss >> verb;
    std::string rest;
    std::getline(ss, rest);
    rest = trim(rest);
    // Drops the commands already gathered, so a script with one bad line leaves nothing to run.
    // The message quotes the trimmed line.
    auto bad = [&](const std::string& why) {
      p.error = "line " + std::to_string(lineNo) + ": " + why + ": \"" + line + "\"";
      p.commands.clear();
      return p;
    };
    // Dump is only a starting value: each branch below either sets the kind or returns an error.
    ScriptCommand c{ScriptCommand::Kind::Dump, lineNo, 0, {}};
    if (verb == "wait") {
      size_t used = 0;
      double s = -1;
      try {
        s = std::stod(rest, &used);
      } catch (...) {
        used = 0;
      }
      // stod stops at the first character it cannot use: "5s" gives 5 with used at 1 of 2, and is
      // refused. Writing !(s >= 0) also turns away NaN, which s < 0 would let through.
      if (rest.empty() || used != rest.size() || !(s >= 0) || s > kMaxRunSeconds)
        return bad("wait needs 0-3600 seconds");
      // Adds before comparing: of two waits of 2000 seconds the first passes, and the second
      // brings the sum to 4000 and fails.
      if ((waited += s) > kMaxRunSeconds) return bad("the script waits more than 3600 seconds in all");
      c.kind = ScriptCommand::Kind::Wait;
      c.seconds = s;
    } else if (verb == "key") {
      std::istringstream ks(rest);
      std::string action, name, extra;
      ks >> action >> name >> extra;
      // A third word lands in extra and is refused, and a missing key name leaves name empty.
      if (!extra.empty() || name.empty()) return bad("key needs down|up|tap and a key name");
      // execute dereferences the lookup of this same name unchecked, so an unknown key has to be
      // stopped here.
      if (!eng::keyFromName(name)) return bad("unknown key \"" + name + "\"");
      if (action == "down")
        c.kind = ScriptCommand::Kind::KeyDown;
      else if (action == "up")
        c.kind = ScriptCommand::Kind::KeyUp;
      else if (action == "tap")
        c.kind = ScriptCommand::Kind::KeyTap;
      else
        return bad("key needs down|up|tap");
      c.arg = name;
    } else if (verb == "click") {
      if (rest.empty()) return bad("click needs an object path");
      c.kind = ScriptCommand::Kind::Click;
      c.arg = rest;
    } else if (verb == "type") {
      // The text is the rest of the line, inner blanks kept (the line's ends are trimmed).
      if (rest.empty()) return bad("type needs the text to type");
      if (const std::string why = untypable(rest); !why.empty()) return bad(why);
      c.kind = ScriptCommand::Kind::Type;
      c.arg = rest;
    } else if (verb == "app") {
      if (rest == "pause")
        c.kind = ScriptCommand::Kind::AppPause;
      else if (rest == "resume")
        c.kind = ScriptCommand::Kind::AppResume;
      else
        return bad("app needs pause or resume");
    } else if (verb == "autopilot") {
      if (!rest.empty()) return bad("autopilot takes no argument");
      c.kind = ScriptCommand::Kind::Autopilot;
    } else if (verb == "shot") {
      if (rest.empty() || !endsWithPng(rest)) return bad("shot needs a file name ending in .png");
      c.kind = ScriptCommand::Kind::Shot;
      c.arg = rest;
    } else if (verb == "dump" || verb == "log") {
      if (!rest.empty()) return bad(verb + " takes no argument");
      c.kind = verb == "dump" ? ScriptCommand::Kind::Dump : ScriptCommand::Kind::Log;
    } else {
      return bad("unknown command");
    }
    p.commands.push_back(std::move(c));
  }
  return p;
}

// On failure only error is set and text keeps its old value; on success it is the other way round.
bool readScriptFile(const std::string& path, std::string& text, std::string& error) {
  eng::FileRead file = eng::readFileBounded(path, kMaxScriptBytes);
  if (!file.ok()) {
    error = file.reason;
    return false;
  }
  if (std::string why = eng::textProblem(file.bytes); !why.empty()) {
    error = std::move(why);
    return false;
  }
  text = std::move(file.bytes);
  return true;
}

ScriptRunner::ScriptRunner(eng::World& world, std::ostream& out, float frameDt)
    : m_world(world), m_out(out), m_frameDt(frameDt) {
  // The event list is shared and may already hold entries, so the first log starts with what comes
  // after this point.
  m_eventMark = eng::analytics::events().size();
}

int ScriptRunner::run(std::istream& script) {
  ScriptParse p = parseScript(script);
  if (!p.error.empty()) {
    m_out << "error: " << p.error << "\n";
    return 2;
  }
  return run(p.commands);
}

// A failed command does not stop the rest, but its 1 sticks. A quit request ends the run early
// with the result so far. Commands not made by parseScript must carry known key names.
int ScriptRunner::run(const std::vector<ScriptCommand>& commands) {
  int rc = 0;
  for (const auto& c : commands) {
    if (m_world.quitRequested()) break;
    if (!execute(c)) rc = 1;
  }
  return rc;
}

bool ScriptRunner::execute(const ScriptCommand& c) {
  using K = ScriptCommand::Kind;
  switch (c.kind) {
    case K::Wait:
      m_world.advance(c.seconds, m_frameDt);
      return true;
    case K::KeyDown:
    case K::KeyUp:
      // The key stays down over later commands until the script sends its key up.
      m_world.input().postKey(*eng::keyFromName(c.arg), c.kind == K::KeyDown);
      m_world.tick(m_frameDt);
      return true;
    // Press and release go into separate frames, so the game sees the key held for one of them. A
    // tap therefore moves the game on by two frame lengths.
    case K::KeyTap:
      m_world.input().postKey(*eng::keyFromName(c.arg), true);
      m_world.tick(m_frameDt);
      m_world.input().postKey(*eng::keyFromName(c.arg), false);
      m_world.tick(m_frameDt);
      return true;
    case K::Click: {
      eng::GameObject* target = m_world.findByPath(c.arg);
      // The clicker is called only with an existing target, and fills in the reason itself when it
      // refuses.
      std::string error;
      if (!target)
        error = "no object at this path";
      else if (!m_clicker)
        error = "no user interface to click";
      else if (m_clicker(m_world, target, error))
        return true;
      return fail(c, "click " + c.arg, error);
    }
    case K::Type: {
      // The window's text-input path: the UI system hands the text to the focused field in
      // the next frame, as it does with the characters of SDL's text events.
      auto& ui = m_world.subsystem<eng::ui::UiSystem>();
      if (!ui.focusedField()) return fail(c, "type", "no input field has the focus");
      ui.postText(c.arg);
      m_world.tick(m_frameDt);
      return true;
    }
    case K::AppPause:
    case K::AppResume:
      m_world.applicationPause(c.kind == K::AppPause);
      return true;
    case K::Autopilot:
      if (!m_autopilot) return fail(c, "autopilot", "no autopilot in this run");
      // Engages once; a repeated autopilot line succeeds and changes nothing.
      if (!m_autopilotOn) m_autopilot(m_world);
      m_autopilotOn = true;
      return true;
    case K::Shot: {
      // Preset for the case without a shooter; a shooter that fails can replace it with its own
      // reason.
      std::string error = "no window to render in: run the script without --headless";
      if (m_shooter && m_shooter(m_world, c.arg, error)) return true;
      return fail(c, "shot " + c.arg, error);
    }
    case K::Dump: {
      m_out << dumpWorld(m_world, m_dump).dump(2) << "\n";
      // Moves the mark only after printing, so the next dump leaves out the one-shots already
      // covered by this one.
      if (const auto* audio = m_world.findSubsystem<eng::AudioSystem>()) m_dump.oneShotsAfter = audio->oneShotSerial();
      return true;
    }
    case K::Log:
      printLog();
      return true;
  }
  return true;
}

// Returns false so that execute can report and fail in one statement.
bool ScriptRunner::fail(const ScriptCommand& c, const std::string& what, const std::string& why) {
  m_out << "error: line " << c.line << ": " << what << ": " << why << "\n";
  return false;
}

void ScriptRunner::printLog() {
  const auto& lines = m_logs.lines();
  for (; m_logMark < lines.size(); ++m_logMark)
    m_out << "log " << levelName(lines[m_logMark].level) << ": " << lines[m_logMark].text << "\n";
  const auto& events = eng::analytics::events();
  // A list shorter than the mark was emptied in between: with the mark at 10 and 3 events left,
  // printing restarts at 0 and shows those 3.
  if (m_eventMark > events.size()) m_eventMark = 0;  // cleared meanwhile
  for (; m_eventMark < events.size(); ++m_eventMark) m_out << "analytics: " << events[m_eventMark] << "\n";
}

}  // namespace tools
