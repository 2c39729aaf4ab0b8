/*
 * Feeds raw bytes to the readers of outside input and aborts when a result breaks a rule its
 * reader must keep. Each entry point first passes over what the reader refuses, then checks what
 * it accepted; both outcomes return 0, so a failure shows as an abort and not as a return value.
 * Most refusals must also carry a reason. targets() pairs the functions with names for callers
 * that run them all. The notification target alone goes through a real file and so keeps a folder
 * between calls.
 */
#include "tests/fuzz/fuzz_targets.h"

#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/audio/wav_file.h"
#include "engine/core/file_read.h"
#include "engine/core/log.h"
#include "engine/core/save_store.h"
#include "engine/platform/local_notifications.h"
#include "engine/platform/purchasing.h"
#include "engine/ui/sprite.h"
#include "src/data/data_json.h"
#include "src/data/data_manager.h"
#include "src/data/data_repair.h"
#include "src/data/static_data.h"
#include "tools/cli_options.h"
#include "tools/script_runner.h"

namespace fuzz {
namespace {

// Borrows the caller's bytes without copying or terminating them, so the view must not outlive the
// input buffer.
std::string_view text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A broken promise of a reader: the fuzzer records the input that did it.
#define FUZZ_CHECK(cond)                                                                  \
  do {                                                                                    \
    if (!(cond)) {                                                                        \
      std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
      std::abort();                                                                       \
    }                                                                                     \
  } while (0)

}  // namespace

// Takes one input through read, repair, write and read again. Input refused on the way is fine as
// long as the reader says why.
int record(const std::uint8_t* data, std::size_t size) {
  if (size > eng::SaveStore::kMaxFileBytes) return 0;  // the store never reads more
  eng::Json doc;
  std::string why;
  if (!eng::SaveStore::parseDocument(text(data, size), doc, why)) {
    FUZZ_CHECK(!why.empty());
    return 0;
  }
  // A well-formed document may lack the record altogether; there is then nothing to check.
  const auto it = doc.find(DataManager::key);
  if (it == doc.end()) return 0;
  Data d;
  std::string error;
  if (!readData(*it, d, error)) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  // Repairs d in place. The result is dropped here, but a second pass over a copy must report
  // nothing, which proves that one pass is enough.
  repairData(d);
  // What the repair leaves is sound: every index in range, nothing left to repair ...
  FUZZ_CHECK(d.totalLevels == static_cast<int>(d.levels.size()));
  // Also demands at least one level: with totalLevels 0 no index could pass. The vehicle check
  // below works the same way.
  FUZZ_CHECK(d.currentLevel >= 0 && d.currentLevel < d.totalLevels);
  FUZZ_CHECK(d.currentVehicleIndex >= 0 && d.currentVehicleIndex < static_cast<int>(d.vehicles.size()));
  for (const Level& l : d.levels)
    FUZZ_CHECK(l.time >= StaticData::kMinLevelTime && l.time <= StaticData::kMaxLevelTime);
  Data again = d;
  FUZZ_CHECK(repairData(again).empty());
  // ... and it is written and read back as itself.
  const std::string written = toJson(d).dump(2);
  Data back;
  // The record is wrapped under a key because parseDocument takes a whole document. This refills
  // doc, so the iterator found above must not be used from here on.
  FUZZ_CHECK(eng::SaveStore::parseDocument("{\"k\": " + written + "}", doc, why));
  FUZZ_CHECK(readData(doc["k"], back, error));
  FUZZ_CHECK(back == d);
  return 0;
}

int storeFile(const std::uint8_t* data, std::size_t size) {
  if (size > eng::platform::SandboxStore::kMaxStoreFileBytes) return 0;
  std::vector<std::string> owned;
  std::string why;
  if (!eng::platform::SandboxStore::parseOwned(text(data, size), owned, why)) {
    FUZZ_CHECK(!why.empty());
    return 0;
  }
  // The set drops repeats, so equal sizes mean that no id came back twice.
  const std::unordered_set<std::string> unique(owned.begin(), owned.end());
  FUZZ_CHECK(unique.size() == owned.size());
  return 0;
}

// The folder is made once per process and reused for each input. The clock stands still, so what
// counts as due depends on the input alone.
int notifications(const std::uint8_t* data, std::size_t size) {
  // The center reads its own file: the bytes go to a file in a folder of this process's own.
  static const std::string dir = [] {
    eng::log::setConsoleEnabled(false);  // deliveries log a line each; nobody reads them here
    // mkdtemp replaces the X's inside this very buffer and returns null on failure; the empty
    // string then trips the check below.
    std::string name = (std::filesystem::temp_directory_path() / "zindrel-fuzz-XXXXXX").string();
    return std::string(::mkdtemp(name.data()) ? name : std::string());
  }();
  FUZZ_CHECK(!dir.empty());
  const std::string file = dir + "/notifications.json";
  std::error_code ec;
  // Clears what the previous input left, including anything the center wrote itself, so that a
  // crash can be repeated from its own bytes.
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove(e.path(), ec);
  // The temporary stream closes at the end of this statement, so the bytes are on file before the
  // center opens it.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  const double now = 1.7e9;
  eng::platform::NotificationCenter center(
      file, [now] { return now; }, false);
  center.initialize();  // reads, then delivers what fell due: returns, whatever the file says
  for (const auto& n : center.pending()) {
    FUZZ_CHECK(n.id >= 1);
    FUZZ_CHECK(std::isfinite(n.fireAt));
    // A daily notification that was overdue must have moved past the present; a one-time one is
    // held only to a finite time.
    FUZZ_CHECK(n.repeat != eng::platform::NotificationRepeat::Daily || n.fireAt > now);
  }
  // A new one gets an id no pending notification holds.
  const auto before = center.pending();
  // The pending list was copied before this call, otherwise the new notification would be compared
  // with itself. With INT_MAX already taken, simply counting up would fail here.
  const int id = center.schedule("t", "b", "c", 60, eng::platform::NotificationRepeat::Daily);
  FUZZ_CHECK(id >= 1);
  for (const auto& n : before) FUZZ_CHECK(n.id != id);
  return 0;
}

int script(const std::uint8_t* data, std::size_t size) {
  if (size > tools::kMaxScriptBytes || !eng::textProblem(text(data, size)).empty()) return 0;  // refused at open
  std::istringstream in{std::string(text(data, size))};
  const tools::ScriptParse p = tools::parseScript(in);
  if (!p.error.empty()) {
    // A script with an error must yield no commands at all, not the ones before the bad line.
    FUZZ_CHECK(p.commands.empty());
    return 0;
  }
  double waited = 0;
  for (const auto& c : p.commands)
    if (c.kind == tools::ScriptCommand::Kind::Wait) {
      // NaN fails this too, since every comparison with it is false. The sum is checked as well,
      // because waits that fit one by one may not fit together.
      FUZZ_CHECK(c.seconds >= 0 && c.seconds <= tools::kMaxRunSeconds);
      waited += c.seconds;
    }
  FUZZ_CHECK(waited <= tools::kMaxRunSeconds);
  return 0;
}

// Splits at newlines: "a\n\nb" gives "a", "" and "b". An empty line is thus an empty argument,
// while a single newline at the end adds none.
int commandLine(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args;
  std::string arg;
  for (const char c : text(data, size)) {
    if (c == '\n') {
      args.push_back(std::move(arg));
      arg.clear();
    } else {
      arg += c;
    }
  }
  if (!arg.empty()) args.push_back(std::move(arg));
  const tools::CliResult r = tools::parseCli(args);
  if (!r.error.empty()) return 0;
  // Whatever was accepted can run: bounded, with a frame length that advances time.
  const tools::CliOptions& o = r.options;
  FUZZ_CHECK(o.frameDt >= tools::kMinFrameDt && o.frameDt <= 0.25f);
  FUZZ_CHECK(!o.runFor || (*o.runFor >= 0 && *o.runFor <= tools::kMaxRunSeconds));
  FUZZ_CHECK(o.at >= 0 && o.at <= tools::kMaxRunSeconds);
  FUZZ_CHECK(!o.level || (*o.level >= 0 && *o.level <= 10));
  FUZZ_CHECK(!o.level || o.scene.empty());
  FUZZ_CHECK(!o.autopilot || o.level);
  return 0;
}

int wav(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const eng::AudioClipPtr clip = eng::decodeWav("fuzz", {data, size}, &error);
  if (!clip) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  FUZZ_CHECK(clip->channels() == 1 || clip->channels() == 2);
  FUZZ_CHECK(clip->length() <= eng::kMaxWavSeconds + 1.0);
  return 0;
}

int png(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const eng::SpritePtr s = eng::ui::decodeSprite("fuzz", {data, size}, &error);
  if (!s) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  FUZZ_CHECK(s->width > 0 && s->width <= eng::ui::kMaxImageSide);
  FUZZ_CHECK(s->height > 0 && s->height <= eng::ui::kMaxImageSide);
  // Pixels are four bytes each whatever the image file held, so 32 x 16 needs 2048. The cast comes
  // first to keep the product out of int.
  FUZZ_CHECK(s->texture->pixels.size() == static_cast<std::size_t>(s->width) * s->height * 4);
  return 0;
}

// The array is static because the span only points at it. A new entry needs a corpus folder of the
// same name with at least one file, or the corpus runner fails.
std::span<const Target> targets() {
  static const Target all[] = {
      {"record", record}, {"store", storeFile}, {"notifications", notifications},
      {"script", script}, {"cli", commandLine}, {"wav", wav},
      {"png", png},
  };
  return all;
}

}  // namespace fuzz
