// The zindrel executable run as a developer runs it, for the tests that drive the binary.
//
//   testkit::TempDir dir;
//   const auto r = testkit::runZindrel(dir, "--headless", "wait 3\nlog\n");
//   EXPECT_EQ(r.rc, 0) << r.out;
#pragma once

#include <string>

#include "tests/support/temp_dir.h"

namespace testkit {

struct Outcome {
  int rc = -1;
  std::string out;  // stdout and stderr
  bool has(const std::string& text) const { return out.find(text) != std::string::npos; }
};

// Runs the binary with `dir` as its data folder; `script`, when given, is written there and
// passed as --script.
Outcome runZindrel(const TempDir& dir, const std::string& args, const std::string& script = {});

}  // namespace testkit
