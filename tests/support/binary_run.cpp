#include "tests/support/binary_run.h"

#include <sys/wait.h>

#include <cstdlib>

namespace testkit {

Outcome runZindrel(const TempDir& dir, const std::string& args, const std::string& script) {
  std::string cmd = std::string(ZINDREL_BINARY) + " --data-dir " + dir.path() + " " + args;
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
