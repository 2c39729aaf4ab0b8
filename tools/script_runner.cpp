#include "tools/script_runner.h"

#include <istream>
#include <ostream>
#include <sstream>

#include "engine/core/analytics.h"
#include "engine/core/file_read.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "tools/cli_options.h"

namespace tools {
namespace {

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

}  // namespace

ScriptParse parseScript(std::istream& in) {
  ScriptParse p;
  std::string raw;
  int lineNo = 0;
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
    auto bad = [&](const std::string& why) {
      p.error = "line " + std::to_string(lineNo) + ": " + why + ": \"" + line + "\"";
      p.commands.clear();
      return p;
    };
    ScriptCommand c{ScriptCommand::Kind::Dump, lineNo, 0, {}};
    if (verb == "wait") {
      size_t used = 0;
      double s = -1;
      try {
        s = std::stod(rest, &used);
      } catch (...) {
        used = 0;
      }
      if (rest.empty() || used != rest.size() || !(s >= 0) || s > kMaxRunSeconds)
        return bad("wait needs 0-3600 seconds");
      if ((waited += s) > kMaxRunSeconds) return bad("the script waits more than 3600 seconds in all");
      c.kind = ScriptCommand::Kind::Wait;
      c.seconds = s;
    } else if (verb == "key") {
      std::istringstream ks(rest);
      std::string action, name, extra;
      ks >> action >> name >> extra;
      if (!extra.empty() || name.empty()) return bad("key needs down|up|tap and a key name");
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

nlohmann::ordered_json dumpWorld(const eng::World& world) {
  nlohmann::ordered_json doc;
  doc["scene"] = world.activeSceneName();
  doc["time"] = const_cast<eng::World&>(world).time().time;
  auto& objs = doc["objects"];
  objs = nlohmann::ordered_json::array();
  for (const auto& go : world.objects()) {
    if (!go->alive()) continue;
    nlohmann::ordered_json o;
    o["path"] = go->path();
    o["kept"] = go->keptAcrossLoads();
    o["tag"] = go->tag();
    o["activeSelf"] = go->activeSelf();
    o["activeInHierarchy"] = go->activeInHierarchy();
    // describe() adds keys to `o`, so the names are gathered apart and put in afterwards.
    nlohmann::ordered_json comps = nlohmann::ordered_json::array();
    o["components"] = nullptr;  // keeps the key's place before the widgets' details
    for (const auto& c : go->components()) {
      if (!c->alive()) continue;
      comps.push_back(c->typeName());
      c->describe(o);
    }
    o["components"] = std::move(comps);
    objs.push_back(std::move(o));
  }
  return doc;
}

ScriptRunner::ScriptRunner(eng::World& world, std::ostream& out, float frameDt)
    : m_world(world), m_out(out), m_frameDt(frameDt) {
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
      m_world.input().postKey(*eng::keyFromName(c.arg), c.kind == K::KeyDown);
      m_world.tick(m_frameDt);
      return true;
    case K::KeyTap:
      m_world.input().postKey(*eng::keyFromName(c.arg), true);
      m_world.tick(m_frameDt);
      m_world.input().postKey(*eng::keyFromName(c.arg), false);
      m_world.tick(m_frameDt);
      return true;
    case K::Click: {
      eng::GameObject* target = m_world.findByPath(c.arg);
      std::string error;
      if (!target)
        error = "no object at this path";
      else if (!m_clicker)
        error = "no user interface to click";
      else if (m_clicker(m_world, target, error))
        return true;
      m_out << "error: line " << c.line << ": click " << c.arg << ": " << error << "\n";
      return false;
    }
    case K::Dump:
      m_out << dumpWorld(m_world).dump(2) << "\n";
      return true;
    case K::Log:
      printLog();
      return true;
  }
  return true;
}

void ScriptRunner::printLog() {
  const auto& lines = m_logs.lines();
  for (; m_logMark < lines.size(); ++m_logMark)
    m_out << "log " << levelName(lines[m_logMark].level) << ": " << lines[m_logMark].text << "\n";
  const auto& events = eng::analytics::events();
  if (m_eventMark > events.size()) m_eventMark = 0;  // cleared meanwhile
  for (; m_eventMark < events.size(); ++m_eventMark) m_out << "analytics: " << events[m_eventMark] << "\n";
}

}  // namespace tools
