// The keyed save facility: order, atomic writes, unreadable files kept aside.
#include "engine/core/save_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>

#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

namespace {
namespace fs = std::filesystem;

// Saves values through a SaveStore and checks what a second instance or the raw file then holds,
// with a temporary directory for each test. The cases are a plain round trip, a file that can't be
// read as a save, and a process killed while it writes.
TEST(SaveStoreTest, KeepsValuesAndPropertyOrderAcrossInstances) {
  testkit::TempDir dir;
  {
    eng::SaveStore s(dir.file("save.json"));
    EXPECT_FALSE(s.hasKey("k"));
    eng::Json v;
    v["zeta"] = 1;
    v["alpha"] = true;
    v["mid"] = "x";
    s.set("k", v);
    s.set("other", 3);
    s.remove("other");
  }
  eng::SaveStore again(dir.file("save.json"));
  ASSERT_TRUE(again.hasKey("k"));
  EXPECT_FALSE(again.hasKey("other"));
  const auto v = *again.get("k");
  std::vector<std::string> keys;
  for (auto it = v.begin(); it != v.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid"}));
}

class CorruptSave : public ::testing::TestWithParam<const char*> {};
TEST_P(CorruptSave, IsKeptAsideAndNeverOverwritten) {
  testkit::TempDir dir;
  const std::string path = dir.file("save.json");
  testkit::writeFile(path, GetParam());
  eng::LogCapture logs;
  eng::SaveStore s(path);
  EXPECT_FALSE(s.hasKey("k"));
  EXPECT_TRUE(logs.containsPart("kept aside"));
  // Saving after the bad file was found must leave the copy kept aside byte for byte as it was.
  s.set("k", 1);
  int asideCount = 0;
  for (auto& e : fs::directory_iterator(dir.path()))
    if (e.path().filename().string().find("save.json.corrupt-") == 0) {
      ++asideCount;
      EXPECT_EQ(testkit::readFile(e.path().string()), GetParam());
    }
  EXPECT_EQ(asideCount, 1);
}
// A cut-off object, valid JSON whose top level is an array and not an object, and bytes that are
// no JSON.
INSTANTIATE_TEST_SUITE_P(Files, CorruptSave, ::testing::Values("{\"k\": tru", "[1, 2, 3]", "\x01\x02garbage"));

// A process killed at any moment while saving leaves a file that parses and holds either the
// old or the new value.
TEST(SaveStoreTest, SurvivesAProcessKilledMidWrite) {
  testkit::TempDir dir;
  const std::string path = dir.file("save.json");
  {
    eng::SaveStore s(path);
    // Gives the file an "n" before the first fork, so the check below holds even if the child is
    // killed before it saves anything.
    s.set("n", 0);
  }
  // A fixed seed gives the same series of delays on each run.
  std::mt19937 rng(1234);
  for (int round = 0; round < 20; ++round) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child loops until it is killed, so it never returns into the test runner.
    if (pid == 0) {
      eng::log::setConsoleEnabled(false);
      eng::SaveStore s(path);
      eng::Json big = eng::Json::array();
      // About 46,000 characters of text, to make each write long enough for the kill to land
      // inside one.
      for (int i = 0; i < 2000; ++i) big.push_back("padding-padding-padding");
      for (int i = 1;; ++i) {
        s.set("big", big);
        s.set("n", i);
      }
    }
    usleep(std::uniform_int_distribution<int>(1000, 30000)(rng));
    kill(pid, SIGKILL);
    int status = 0;
    // Waits until the child is gone, so nothing is writing while the file is read.
    waitpid(pid, &status, 0);
    const auto doc = eng::Json::parse(testkit::readFile(path), nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << "round " << round;
    ASSERT_TRUE(doc.contains("n"));
  }
}

}  // namespace
