/*
 * Builds the corpus inputs in memory, mostly by making a valid sample and damaging a copy of it.
 * seeds() collects them as target, file name and bytes, and writeSeeds() lays them out as one
 * folder per target. A test compares the committed files with this output byte by byte, so the
 * result has to be the same on each run: the random generator is seeded and the notification clock
 * is fixed. After a change here or in a writer's format, the corpus must be written again.
 */
#include "tests/fuzz/seeds.h"

#include <array>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/random.h"
#include "engine/core/save_store.h"
#include "engine/platform/local_notifications.h"
#include "src/data/data_json.h"
#include "src/data/data_manager.h"
#include "src/data/static_data.h"
#include "tests/support/png_bytes.h"

namespace fuzz {
namespace {

using eng::Json;

// The seeding has to come before AddStaticData, which draws the rewards.
Json builtInRecord() {
  eng::random::seed(1);  // the same rewards every time the seeds are written
  Data d;
  StaticData::AddStaticData(d);
  return toJson(d);
}

std::string saveDoc(const Json& record) {
  Json doc = Json::object();
  doc[DataManager::key] = record;
  return doc.dump(2);
}

// nested(2) gives "[[0]]". It is built as text, so no deep Json value has to exist on this side.
std::string nested(int depth, const std::string& inner = "0") {
  return std::string(static_cast<size_t>(depth), '[') + inner + std::string(static_cast<size_t>(depth), ']');
}

// Lowest byte first, as RIFF files store numbers: 16 becomes 10 00 00 00 in hex.
void put32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void put16(std::string& s, std::uint16_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}

// A RIFF/WAVE file of `frames` frames of a ramp; dataSize overrides the data chunk's size.
std::string wavFile(int format, int channels, int bits, std::uint32_t rate, int frames, std::int64_t dataSize = -1) {
  const int bytesPerSample = bits / 8;
  std::string data;
  // f counts samples across all channels, not frames. The byte pattern wraps at 256: sample 7
  // starts with 259 & 0xFF = 3.
  for (int f = 0; f < frames * channels; ++f)
    for (int b = 0; b < bytesPerSample; ++b) data += static_cast<char>((f * 37 + b * 11) & 0xFF);
  std::string s = "RIFF";
  // 36 is what follows this field besides the samples: 4 for "WAVE", 24 for the format chunk and 8
  // for the data chunk's header. It counts the real data even when dataSize says otherwise.
  put32(s, static_cast<std::uint32_t>(36 + data.size()));
  s += "WAVEfmt ";
  put32(s, 16);
  put16(s, static_cast<std::uint16_t>(format));
  put16(s, static_cast<std::uint16_t>(channels));
  put32(s, rate);
  put32(s, rate * static_cast<std::uint32_t>(channels * bytesPerSample));
  put16(s, static_cast<std::uint16_t>(channels * bytesPerSample));
  put16(s, static_cast<std::uint16_t>(bits));
  s += "data";
  // dataSize is 64 bits wide and signed so that -1 can mean "the real size" while every 32-bit
  // size can still be declared.
  put32(s, dataSize < 0 ? static_cast<std::uint32_t>(data.size()) : static_cast<std::uint32_t>(dataSize));
  return s + data;
}

}  // namespace

std::vector<Seed> seeds() {
  std::vector<Seed> out;
  // Seed keeps the two name pointers as they are, so pass literals; the bytes are moved in.
  auto add = [&](const char* target, const char* name, std::string bytes) {
    out.push_back({target, name, std::move(bytes)});
  };

  // save.json
  const Json record = builtInRecord();
  add("record", "builtin.json", saveDoc(record));
  {
    // Each variant starts from a fresh copy, so damage doesn't add up. This one is still
    // well-formed JSON: the values are wrong, such as negative coins or a time of INT_MAX, which
    // record() must find back in range if the reader lets it through.
    Json r = record;
    r["currentLevel"] = 12;
    r["totalCoins"] = -4.0;
    r["controlType"] = 7;
    r["avatarIndex"] = 99;
    r["name"] = std::string("A\x01\x1b[31mB") + std::string(200, 'x');
    r["levels"][0]["name"] = "Loader";
    r["levels"][1]["name"] = "";
    r["levels"][2]["name"] = "LEVEL 99";
    r["levels"][3]["time"] = INT_MAX;
    r["levels"][4]["type"] = 1;
    r["levels"][5]["id"] = -3;
    r["tempLevel"]["id"] = 55;
    r["uiData"]["gameYellow"]["r"] = 2.0;
    add("record", "repairs.json", saveDoc(r));
  }
  {
    Json r = record;
    r["levels"].push_back(r["levels"][0]);
    r["levels"].back()["name"] = "LEVEL 11";
    // Unknown keys sit both inside the record and around it, before and after.
    r["extra"] = Json::array({1, 2, 3});
    Json doc = Json::object();
    doc["other app"] = Json::object({{"k", "v"}});
    doc[DataManager::key] = r;
    doc["later"] = 5;
    add("record", "unknown_keys.json", doc.dump());
  }
  {
    Json r = record;
    r["levels"] = "x";
    add("record", "wrong_type.json", saveDoc(r));
  }
  // The deep value lies beside the record here and inside it, where a name belongs, in the next
  // one. The key typed in both must equal DataManager::key for record() to look the record up.
  add("record", "deep_unknown_key.json", "{\"qlx stub\": " + record.dump() + ", \"x\": " + nested(3000) + "}");
  add("record", "deep_in_record.json", "{\"qlx stub\": {\"name\": " + nested(3000, "\"a\"") + "}}");
  add("record", "not_object.json", "[1, 2]");
  {
    const std::string whole = saveDoc(record);
    add("record", "truncated.json", whole.substr(0, whole.size() / 2));
  }

  // store.json
  add("store", "owned.json", R"({"owned": ["Remove Ads", "Pack1"]})");
  {
    std::string ids;
    // i % 7 leaves seven different ids among the thousand, so a list that is accepted may hold no
    // more than seven.
    for (int i = 0; i < 1000; ++i) ids += (i ? "," : "") + std::string("\"Pack") + std::to_string(i % 7) + "\"";
    add("store", "duplicates.json", "{\"owned\": [" + ids + "]}");
  }
  add("store", "wrong_types.json", R"({"owned": [1, null, {"a": 1}, "Remove Ads", ["Pack2"]]})");
  add("store", "missing_list.json", "{}");
  add("store", "deep.json", "{\"owned\": " + nested(200) + "}");

  // notifications.json, as the desktop center writes it, and damaged copies
  {
    // The folder is cleared first so that nothing from an earlier run gets into the sample.
    const std::string dir = (std::filesystem::temp_directory_path() / "zindrel-seeds-notifications").string();
    std::filesystem::remove_all(dir);
    {
      // The inner scope ends the center's life before its file is read back. The fixed clock keeps
      // the fire times equal from run to run.
      eng::platform::NotificationCenter center(
          dir + "/notifications.json", [] { return 1.7e9; }, false);
      // The edits below go by position, with the daily one at index 0, so keep the order of these
      // two calls.
      center.schedule("Zindrel", "Drive amazing sports cars!", "daily", 86400,
                      eng::platform::NotificationRepeat::Daily);
      center.schedule("Zindrel", "Once", "once", 30, eng::platform::NotificationRepeat::None);
    }
    std::ifstream in(dir + "/notifications.json", std::ios::binary);
    const Json saved = Json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
    std::filesystem::remove_all(dir);
    add("notifications", "two_pending.json", saved.dump(2));
    Json j = saved;
    // At this size adding 86400 doesn't change a double, so catching up one day at a time would
    // never end.
    j["pending"][0]["fireAt"] = -1e300;  // a daily one missed since long before the epoch
    add("notifications", "daily_from_far_past.json", j.dump());
    j = saved;
    j["pending"][0]["id"] = INT_MAX;
    // Both the highest id in use and the next one are at the limit, where one more would overflow
    // an int.
    j["nextId"] = INT_MAX;
    add("notifications", "ids_at_the_top.json", j.dump());
    j = saved;
    j["pending"][1]["title"] = 5;
    add("notifications", "wrong_type.json", j.dump());
    j = saved;
    j.erase("pending");
    add("notifications", "no_pending.json", j.dump());
    j = saved;
    j["pending"][0].erase("fireAt");
    add("notifications", "missing_key.json", j.dump());
    add("notifications", "deep.json", "{\"pending\": " + nested(100) + "}");
  }

  // --script files
  add("script", "all_commands.txt",
      "# a comment\nwait 1\nkey down W\nkey up W\nkey tap V\nclick Canvas/Play\ndump\nlog\nwait 0.5\n"
      "type ACE PILOT\napp pause\napp resume\nautopilot\nshot menu.png\n");
  add("script", "huge_wait.txt", "wait 1e308\n");
  // 3000 each, 6000 together: script() checks the sum as well as the single waits.
  add("script", "waits_past_the_limit.txt", "wait 3000\nwait 3000\n");
  add("script", "bad_key.txt", "key tap NOPE\n");

  // the command line, one flag or value per line
  add("cli", "headless.txt", "--headless\n--data-dir\n/tmp/x\n--run-for\n3");
  add("cli", "autopilot.txt", "--headless\n--autopilot\n--level\n7\n--seed\n4");
  add("cli", "screenshot.txt", "--screenshot\nx.png\n--at\n5\n--level\nfree\n--platform\nandroid");
  add("cli", "run_for_huge.txt", "--headless\n--run-for\n1e308");
  // 1e-50 is below the smallest float and turns into 0 when narrowed. The next one, 1e-9, survives
  // as a float but would need a billion frames for one second.
  add("cli", "frame_dt_underflow.txt", "--headless\n--run-for\n1\n--frame-dt\n1e-50");
  add("cli", "frame_dt_tiny.txt", "--headless\n--run-for\n1\n--frame-dt\n1e-9");
  // The blank line reaches the parser as an empty argument, the folder's name.
  add("cli", "data_dir_empty.txt", "--headless\n--data-dir\n\n--run-for\n1");
  add("cli", "scene_and_level.txt", "--scene\nMenu\n--level\n1");
  add("cli", "ads_and_store.txt", "--ads\ndelay:2.5\n--store\ncancel");

  // WAV clips
  add("wav", "pcm8_mono.wav", wavFile(1, 1, 8, 8000, 64));
  add("wav", "pcm16_stereo_22050.wav", wavFile(1, 2, 16, 22050, 64));
  add("wav", "pcm24_mono_44100.wav", wavFile(1, 1, 24, 44100, 32));
  add("wav", "pcm32_stereo.wav", wavFile(1, 2, 32, 48000, 32));
  add("wav", "float_mono.wav", wavFile(3, 1, 32, 44100, 32));
  // Declares 0x7FFFFFF0 bytes of samples where 16 follow.
  add("wav", "data_past_the_end.wav", wavFile(1, 1, 16, 44100, 8, 0x7FFFFFF0));
  {
    std::string w = wavFile(1, 1, 16, 44100, 16);
    // 30 bytes end inside the format chunk, halfway through the byte rate field.
    add("wav", "truncated.wav", w.substr(0, 30));
  }

  // sprite sheet images
  add("png", "rgba_16.png", testkit::pngFile(16, 16, 4));
  add("png", "rgb_32x16.png", testkit::pngFile(32, 16, 3));
  add("png", "grey_8.png", testkit::pngFile(8, 8, 1));
  // The header claims 16000 x 16000 over the data of a 16 x 16 image; believing it would mean
  // about a gigabyte of pixels.
  add("png", "declares_16000.png", testkit::withDeclaredSize(testkit::pngFile(16, 16, 4), 16000, 16000));
  {
    const std::string p = testkit::pngFile(16, 16, 4);
    add("png", "truncated.png", p.substr(0, p.size() / 2));
    // Found by a campaign: the header's checksum and the next chunk's length gone, the image
    // data cut short; stb_image fails it with an empty reason.
    add("png", "no_header_checksum.png", p.substr(0, 29) + p.substr(37, 17));
  }
  return out;
}

// Overwrites files of the same name and leaves others alone, so inputs added by hand stay, and so
// does a seed that was renamed or dropped here.
void writeSeeds(const std::string& corpusDir) {
  namespace fs = std::filesystem;
  for (const Seed& s : seeds()) {
    const fs::path dir = fs::path(corpusDir) / s.target;
    fs::create_directories(dir);
    std::ofstream(dir / s.name, std::ios::binary) << s.bytes;
  }
}

}  // namespace fuzz
