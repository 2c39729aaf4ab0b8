// Runs a line-based scenario against a live World (the `--script FILE` flag, and tests).
//
//   wait SECONDS        advance game time
//   key down NAME       key up NAME       key tap NAME
//   click PATH          press and release the pointer on the widget at that object path
//   dump                print every live object as one JSON document
//   log                 print the debug and analytics lines since the last `log`
//   # comment
//
// The whole script is checked before anything runs: a malformed line stops the run with its
// line number (exit code 2). A command that cannot be carried out (a click on a missing,
// hidden or covered widget) prints an error line and the run goes on; it then ends with 1.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "nlohmann/json.hpp"

namespace eng {
class World;
class GameObject;
}  // namespace eng

namespace tools {

struct ScriptCommand {
  enum class Kind { Wait, KeyDown, KeyUp, KeyTap, Click, Dump, Log } kind;
  int line = 0;
  double seconds = 0;
  std::string arg;
};

struct ScriptParse {
  std::vector<ScriptCommand> commands;
  std::string error;  // "line N: ..." when malformed
};

ScriptParse parseScript(std::istream& in);

// A scenario file is a regular text file (UTF-8, no NUL bytes) of at most kMaxScriptBytes:
// false, with the reason, for a folder, a device, a pipe, a binary or an oversized file.
inline constexpr std::size_t kMaxScriptBytes = 1 << 20;
bool readScriptFile(const std::string& path, std::string& text, std::string& error);

// Every live object of every scene and of the kept set, with widget details.
nlohmann::ordered_json dumpWorld(const eng::World& world);

class ScriptRunner {
 public:
  using Clicker = std::function<bool(eng::World&, eng::GameObject*, std::string& error)>;

  ScriptRunner(eng::World& world, std::ostream& out, float frameDt);
  void setClicker(Clicker c) { m_clicker = std::move(c); }
  int run(std::istream& script);  // 0 ok, 1 a command failed, 2 malformed
  int run(const std::vector<ScriptCommand>& commands);

 private:
  bool execute(const ScriptCommand& c);
  void printLog();

  eng::World& m_world;
  std::ostream& m_out;
  float m_frameDt;
  Clicker m_clicker;
  eng::LogCapture m_logs{false};
  size_t m_logMark = 0;
  size_t m_eventMark = 0;
};

}  // namespace tools
