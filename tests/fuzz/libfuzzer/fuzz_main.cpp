// libFuzzer's entry point for one reader: the build names it (ZINDREL_FUZZ_ENTRY, one program
// per reader; see tests/fuzz/libfuzzer/CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return ZINDREL_FUZZ_ENTRY(data, size);
}
