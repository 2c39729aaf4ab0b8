#include "tests/support/binary_run.h"

#include <sys/wait.h>

#include <cstdlib>

namespace testkit {

Outcome runZindrel(const TempDir& dir, const std::string& args, const std::string& script) {
  std::string cmd = std::string(ZINDREL_BINARY) + " --data-dir " + dir.path() + " " + args;
  // A run with a window loads the GL driver, which unloads itself at exit leaving allocations
  // the leak checker can no longer name, so only windowless runs are leak-checked (the test
  // programs keep the driver loaded and check the window code in-process).
  if (args.find("--headless") == std::string::npos) cmd = "ASAN_OPTIONS=detect_leaks=0 " + cmd;
  if (!script.empty()) {
    writeFile(dir.file("script.txt"), script);
    cmd += " --script " + dir.file("script.txt");
  }
  cmd += " >" + dir.file("out.txt") + " 2>&1";
  const int status = std::system(cmd.c_str());
  Outcome r;
  r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = readFile(dir.file("out.txt"));
  return r;
}

}  // namespace testkit
