// The seed corpus of tests/fuzz/corpus/, made by our own writers: a record as the game saves
// it and damaged copies, store files, scripts, command lines, WAV clips and PNG images written
// by our code, and the hostile inputs the readers must survive (deep nesting, huge numbers,
// impossible sizes). The committed corpus is this function's output; to write it again:
//   ZINDREL_WRITE_FUZZ_SEEDS=tests/fuzz/corpus build/tests/test_fuzz --gtest_filter='FuzzSeeds.*'
#pragma once

#include <string>
#include <vector>

namespace fuzz {

struct Seed {
  const char* target;  // corpus folder
  const char* name;    // file name
  std::string bytes;
};

std::vector<Seed> seeds();
void writeSeeds(const std::string& corpusDir);

}  // namespace fuzz
