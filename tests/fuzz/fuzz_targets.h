// One fuzzing entry point per reader of outside input. Each takes any bytes, must return
// without crashing, hanging or growing without bound, and checks what its reader promises
// (a repaired record needs no second repair and reads back as itself, a parsed script keeps
// its waits within bounds ...); a broken promise aborts, which the fuzzer reports as a crash.
//
// The same functions run two ways: built with libFuzzer for a timed campaign
// (tests/fuzz/libfuzzer, scripts/fuzz.sh), and as a corpus runner under GoogleTest that feeds
// every file of tests/fuzz/corpus/<name>/ to its entry point (corpus_test.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace fuzz {

int record(const std::uint8_t* data, std::size_t size);         // save.json: reader, repairs, writer
int storeFile(const std::uint8_t* data, std::size_t size);      // store.json
int notifications(const std::uint8_t* data, std::size_t size);  // notifications.json and its delivery
int script(const std::uint8_t* data, std::size_t size);         // --script files
int commandLine(const std::uint8_t* data, std::size_t size);    // the flags, one per line
int wav(const std::uint8_t* data, std::size_t size);            // WAV clips
int png(const std::uint8_t* data, std::size_t size);            // sprite sheet images

struct Target {
  const char* name;  // also the corpus folder's name
  int (*run)(const std::uint8_t*, std::size_t);
};

std::span<const Target> targets();

}  // namespace fuzz
