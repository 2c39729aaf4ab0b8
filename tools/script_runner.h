// Runs a line-based scenario against a live World (the `--script FILE` flag, and tests).
//
//   wait SECONDS        advance game time
//   key down NAME       key up NAME       key tap NAME
//   click PATH          press and release the pointer on the widget at that object path
//   type TEXT           type TEXT into the focused input field, as a keyboard would
//   app pause           the application goes to the background (as a window losing focus)
//   app resume          ... and comes back
//   autopilot           from here on the autopilot flies every attempt
//   shot FILE           write the current frame as a PNG (runs with a window only)
//   dump                print every live object as one JSON document
//   log                 print the debug and analytics lines since the last `log`
//   # comment
//
// The whole script is checked before anything runs: a malformed line stops the run with its
// line number (exit code 2). A command that cannot be carried out (a click on a missing,
// hidden or covered widget, `type` with no focused field, `shot` in a headless run) prints an
// error line and the run goes on; it then ends with 1.
//
// The runner itself knows only the engine: the executable gives it the game's pieces (the
// clicker, the autopilot, the picture window, the game's own fields at the top of a dump).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "nlohmann/json.hpp"
#include "tools/world_dump.h"

namespace eng {
class World;
class GameObject;
}  // namespace eng

namespace tools {

struct ScriptCommand {
  enum class Kind { Wait, KeyDown, KeyUp, KeyTap, Click, Type, AppPause, AppResume, Autopilot, Shot, Dump, Log } kind;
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

class ScriptRunner {
 public:
  using Clicker = std::function<bool(eng::World&, eng::GameObject*, std::string& error)>;
  using Shooter = std::function<bool(eng::World&, const std::string& path, std::string& error)>;
  using Engager = std::function<void(eng::World&)>;

  ScriptRunner(eng::World& world, std::ostream& out, float frameDt);
  void setClicker(Clicker c) { m_clicker = std::move(c); }
  void setShooter(Shooter s) { m_shooter = std::move(s); }      // none: `shot` is an error
  void setAutopilot(Engager e) { m_autopilot = std::move(e); }  // none: `autopilot` is an error
  void setDumpHeader(std::function<void(nlohmann::ordered_json&)> h) { m_dump.header = std::move(h); }
  int run(std::istream& script);  // 0 ok, 1 a command failed, 2 malformed
  int run(const std::vector<ScriptCommand>& commands);

 private:
  bool execute(const ScriptCommand& c);
  bool fail(const ScriptCommand& c, const std::string& what, const std::string& why);
  void printLog();

  eng::World& m_world;
  std::ostream& m_out;
  float m_frameDt;
  Clicker m_clicker;
  Shooter m_shooter;
  Engager m_autopilot;
  bool m_autopilotOn = false;
  DumpOptions m_dump;
  eng::LogCapture m_logs{false};
  size_t m_logMark = 0;
  size_t m_eventMark = 0;
};

}  // namespace tools
