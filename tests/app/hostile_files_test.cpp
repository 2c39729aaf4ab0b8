// Hostile files in the data folder never stop the game. Each case plants what a player, a
// backup tool, a full disk or another program could leave there, then starts the game the way
// the executable does (desktop services, files in the data folder) twice: the first start
// refuses or repairs the file with its log line and keeps the original aside, both starts reach
// the menu, nothing outside the data folder is written and memory stays bounded. A hang fails
// through CTest's timeout.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>

#include "engine/core/log.h"
#include "engine/core/save_store.h"
#include "engine/core/world.h"
#include "engine/platform/services.h"
#include "src/data/data_json.h"
#include "src/data/data_manager.h"
#include "src/data/static_data.h"
#include "src/menus/main_menu.h"
#include "tests/support/temp_dir.h"
#include "tools/cli_options.h"
#include "tools/game_runner.h"

namespace {

namespace fs = std::filesystem;
using eng::Json;

long peakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// The data folder and, beside it, a folder the game must never write in.
struct Folders {
  testkit::TempDir root;
  std::string data = root.file("data");
  std::string outside = root.file("outside");
  std::string target = root.file("outside/target.txt");
  Folders() {
    fs::create_directories(data);
    fs::create_directories(outside);
    testkit::writeFile(target, "untouched");
  }
  std::string file(const std::string& name) const { return data + "/" + name; }
};

Json builtInRecord() {
  Data d;
  StaticData::AddStaticData(d);
  return toJson(d);
}

std::string saveText(const Json& record, const std::string& extra = {}) {
  std::string s = "{\"qlx stub\": " + record.dump();
  if (!extra.empty()) s += ", " + extra;
  return s + "}";
}

std::string notificationFile(const std::string& entry, long long nextId = 2) {
  return "{\"nextId\": " + std::to_string(nextId) + ", \"pending\": [" + entry + "]}";
}

std::string nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::vector<std::string> filesStarting(const std::string& dir, const std::string& prefix) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().string());
  return out;
}

// One start of the game as `zindrel --headless --data-dir DIR --run-for 3` makes it.
void startGame(const std::string& dataDir) {
  const auto parsed = tools::parseCli({"--headless", "--data-dir", dataDir, "--run-for", "3"});
  ASSERT_EQ(parsed.error, "");
  eng::platform::ScopedServices services;
  eng::World world;
  tools::bootWorld(world, parsed.options);
  world.advance(*parsed.options.runFor, parsed.options.frameDt);
  EXPECT_EQ(world.activeSceneName(), "Menu");
  ASSERT_TRUE(MainMenu::instance);
  EXPECT_TRUE(MainMenu::instance->isVisible);
}

struct Hostile {
  const char* name;
  std::function<void(const Folders&)> plant;
  const char* logPart;         // the first start logs a line holding this
  const char* aside;           // the name the original is kept under starts with this ("" for none)
  bool cleanNextStart = true;  // false: what was planted stays, and is refused again
};

void PrintTo(const Hostile& h, std::ostream* os) { *os << h.name; }

class HostileFileTest : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileFileTest, IsKeptAsideOrRepairedAndTheGameStartsTwice) {
  const Hostile& h = GetParam();
  Folders f;
  h.plant(f);
  const long before = peakRssKb();
  {
    eng::LogCapture log;
    startGame(f.data);
    EXPECT_TRUE(log.containsPart(h.logPart)) << "no line with: " << h.logPart;
  }
  if (*h.aside) {
    EXPECT_EQ(filesStarting(f.data, h.aside).size(), 1u) << h.aside;
  }
  {
    // The next start finds what the first one left: a sound record, nothing more to repair.
    eng::LogCapture log;
    startGame(f.data);
    if (h.cleanNextStart) {
      for (const auto& l : log.lines()) EXPECT_NE(l.level, eng::LogLevel::Error) << l.text;
    }
    EXPECT_FALSE(log.containsPart("repaired the saved progress"));
  }
  const std::string save = f.file("save.json");
  ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(save)));
  eng::SaveStore store(save);
  Data d;
  std::string error;
  ASSERT_TRUE(store.get(DataManager::key));
  EXPECT_TRUE(readData(*store.get(DataManager::key), d, error)) << error;
  EXPECT_EQ(testkit::readFile(f.target), "untouched");
  EXPECT_EQ(std::distance(fs::directory_iterator(f.outside), fs::directory_iterator()), 1);
  // Memory stays bounded: no start holds hundreds of megabytes for a file.
  EXPECT_LT(peakRssKb() - before, 256 * 1024);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileFileTest,
    ::testing::Values(
        // Nesting deep enough to overflow the stack in a recursive copy or dump.
        Hostile{
            "DeepRecordValue",
            [](const Folders& f) { testkit::writeFile(f.file("save.json"), "{\"qlx stub\": " + nested(90000) + "}"); },
            "nested deeper than 32 levels", "save.json.corrupt-"},
        Hostile{"DeepUnknownKeyWithARepair",
                [](const Folders& f) {
                  Json r = builtInRecord();
                  r["currentLevel"] = 40;  // a value that makes the first start save
                  testkit::writeFile(f.file("save.json"), saveText(r, "\"x\": " + nested(30000)));
                },
                "nested deeper than 32 levels", "save.json.corrupt-"},
        Hostile{"DeeperUnknownKey",
                [](const Folders& f) {
                  testkit::writeFile(f.file("save.json"), saveText(builtInRecord(), "\"x\": " + nested(100000)));
                },
                "nested deeper than 32 levels", "save.json.corrupt-"},
        // Not a regular file: a device, a pipe, a sparse giant.
        Hostile{"LinkToDevZero", [](const Folders& f) { fs::create_symlink("/dev/zero", f.file("save.json")); },
                "a link to a character device", "save.json.corrupt-"},
        Hostile{"LinkToDevUrandom", [](const Folders& f) { fs::create_symlink("/dev/urandom", f.file("save.json")); },
                "a link to a character device", "save.json.corrupt-"},
        Hostile{"Fifo", [](const Folders& f) { ASSERT_EQ(::mkfifo(f.file("save.json").c_str(), 0644), 0); }, "a pipe",
                "save.json.corrupt-"},
        Hostile{"SparseEightGiB",
                [](const Folders& f) {
                  const int fd = ::open(f.file("save.json").c_str(), O_WRONLY | O_CREAT, 0644);
                  ASSERT_GE(fd, 0);
                  ASSERT_EQ(::ftruncate(fd, 8LL << 30), 0);
                  ::close(fd);
                },
                "larger than the 1048576-byte limit", "save.json.corrupt-"},
        Hostile{"TenMiBName",
                [](const Folders& f) {
                  Json r = builtInRecord();
                  r["name"] = std::string(10 << 20, 'A');
                  testkit::writeFile(f.file("save.json"), saveText(r));
                },
                "larger than the 1048576-byte limit", "save.json.corrupt-"},
        // Slow reads: a store file of 100,000 product ids.
        Hostile{"StoreFileOfAHundredThousandIds",
                [](const Folders& f) {
                  std::string ids;
                  for (int i = 0; i < 100000; ++i) ids += (i ? ",\"p" : "\"p") + std::to_string(i) + "\"";
                  testkit::writeFile(f.file("store.json"), "{\"owned\": [" + ids + "]}");
                },
                "larger than the 65536-byte limit", "store.json.corrupt-"},
        // Values read but unusable: levels that can never be played, a countdown that overflows.
        Hostile{"UnplayableLevels",
                [](const Folders& f) {
                  Json r = builtInRecord();
                  r["levels"][0]["time"] = INT_MAX;
                  r["levels"][1]["name"] = "Loader";
                  r["levels"][2]["name"] = "";
                  r["levels"][3]["name"] = "LEVEL 99";
                  r["levels"][4]["type"] = 1;
                  r["name"] =
                      "AC\x01\x1b"
                      "E";
                  testkit::writeFile(f.file("save.json"), saveText(r));
                },
                "repaired the saved progress", "save.json.before-repair-"},
        // A large value under a key the game does not know: carried only within the budget.
        Hostile{"LargeUnknownKey",
                [](const Folders& f) {
                  Json r = builtInRecord();
                  r["currentLevel"] = 40;  // the first start saves
                  testkit::writeFile(f.file("save.json"), saveText(r, "\"x\": \"" + std::string(200000, 'x') + "\""));
                },
                "past the 65536-byte budget", "save.json.trimmed-"},
        // The notification file: wrong types and missing keys are an unreadable file; a daily
        // notification missed since long before the epoch and ids at the top of the range are
        // read and handled without a loop or an overflow.
        Hostile{"NotificationOfTheWrongType",
                [](const Folders& f) {
                  testkit::writeFile(f.file("notifications.json"),
                                     notificationFile(R"({"id": "one", "title": 5, "body": "b", "category": "c",
                                                          "fireAt": 0, "repeat": "none"})"));
                },
                "a pending notification that cannot be read", "notifications.json.corrupt-"},
        Hostile{"NotificationsWithoutPending",
                [](const Folders& f) { testkit::writeFile(f.file("notifications.json"), R"({"nextId": 4})"); },
                "no \"pending\" list", "notifications.json.corrupt-"},
        Hostile{"NotificationsNestedDeep",
                [](const Folders& f) {
                  testkit::writeFile(f.file("notifications.json"), "{\"pending\": " + nested(50000) + "}");
                },
                "nested deeper than 8 levels", "notifications.json.corrupt-"},
        Hostile{"DailyNotificationFromTheFarPast",
                [](const Folders& f) {
                  testkit::writeFile(
                      f.file("notifications.json"),
                      notificationFile(R"({"id": 1, "title": "Zindrel", "body": "Drive amazing sports cars!",
                                                          "category": "daily", "fireAt": -1e300, "repeat": "daily"})"));
                },
                "Local notification delivered: Zindrel", ""},
        Hostile{"NotificationIdsAtTheTop",
                [](const Folders& f) {
                  testkit::writeFile(f.file("notifications.json"),
                                     notificationFile(R"({"id": 2147483647, "title": "Zindrel", "body": "b",
                                                          "category": "daily", "fireAt": 4e9, "repeat": "daily"})",
                                                      2147483647));
                },
                "", ""},
        // Links and pipes planted where the game writes: never written through, never waited on.
        Hostile{"LinkAtTheTemporarySaveName",
                [](const Folders& f) { fs::create_symlink(f.target, f.file("save.json.tmp")); }, "", ""},
        Hostile{"LinkAtTheAnalyticsLog",
                [](const Folders& f) { fs::create_symlink(f.target, f.file("analytics.jsonl")); },
                "Analytics: cannot open", "", false},
        Hostile{"PipeAtTheAnalyticsLog",
                [](const Folders& f) { ASSERT_EQ(::mkfifo(f.file("analytics.jsonl").c_str(), 0644), 0); },
                "Analytics: cannot open", "", false}),
    [](const ::testing::TestParamInfo<Hostile>& i) { return std::string(i.param.name); });

}  // namespace
