// Durable writes: a write that fails in any way keeps the old file and leaves no temporary file
// behind, and the caller hears why. The failures are real ones from the kernel: a folder the
// process may not write to, a full disk (a small tmpfs, when this machine lets the test mount
// one), and a file-size limit (RLIMIT_FSIZE makes write() fail part-way, as a full disk does).
#include "engine/core/durable_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/save_store.h"
#include "tests/support/temp_dir.h"

namespace {
namespace fs = std::filesystem;

const std::string kOld = "{\"old\": true}\n";
const std::string kBig(64 * 1024, 'x');

// Runs fn in a child process (for limits and a dropped identity that must not outlive the
// case); returns its exit status, 0 meaning the child's checks held.
int inChild(const std::function<int()>& fn) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(fn());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

std::vector<std::string> leftovers(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".tmp") != std::string::npos) out.push_back(e.path().string());
  return out;
}

// 0 when a durable write of text to path fails and says why.
int expectFailure(const std::string& path, const std::string& text) {
  const eng::WriteResult r = eng::writeFileDurably(path, text);
  return !r.ok && !r.error.empty() ? 0 : 1;
}

// Makes dir unwritable for the child: as root, by becoming an ordinary user (root writes
// anywhere); otherwise by taking the write bit away.
int asUnwritable(const std::string& dir, const std::function<int()>& fn) {
  if (::geteuid() == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 90;
  } else if (::chmod(dir.c_str(), 0555) != 0) {
    return 91;
  }
  return fn();
}

void expectOldFileKept(const std::string& dir, const std::string& path) {
  EXPECT_EQ(testkit::readFile(path), kOld);
  EXPECT_TRUE(leftovers(dir).empty()) << leftovers(dir).front();
}

TEST(DurableFileTest, ReplacesTheFileAndLeavesNothingElse) {
  testkit::TempDir dir;
  const std::string path = dir.file("save.json");
  testkit::writeFile(path, kOld);
  ASSERT_TRUE(eng::writeFileDurably(path, "new"));
  EXPECT_EQ(testkit::readFile(path), "new");
  EXPECT_TRUE(leftovers(dir.path()).empty());
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

TEST(DurableFileTest, AnUnwritableFolderKeepsTheOldFile) {
  testkit::TempDir dir;
  const std::string path = dir.file("save.json");
  testkit::writeFile(path, kOld);
  EXPECT_EQ(inChild([&] { return asUnwritable(dir.path(), [&] { return expectFailure(path, "new"); }); }), 0);
  ::chmod(dir.path().c_str(), 0755);
  expectOldFileKept(dir.path(), path);
}

TEST(DurableFileTest, AWriteCutShortByTheFileSizeLimitKeepsTheOldFile) {
  testkit::TempDir dir;
  const std::string path = dir.file("save.json");
  testkit::writeFile(path, kOld);
  EXPECT_EQ(inChild([&] {
              ::signal(SIGXFSZ, SIG_IGN);  // write() then fails with EFBIG instead of killing
              const rlimit limit{4096, 4096};
              if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 92;
              return expectFailure(path, kBig);
            }),
            0);
  expectOldFileKept(dir.path(), path);
}

TEST(DurableFileTest, AFullDiskKeepsTheOldFile) {
  testkit::TempDir dir;
  const std::string mnt = dir.file("disk");
  fs::create_directory(mnt);
  if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=16k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
  const std::string path = mnt + "/save.json";
  testkit::writeFile(path, kOld);
  EXPECT_EQ(expectFailure(path, kBig), 0);
  expectOldFileKept(mnt, path);
  ::umount(mnt.c_str());
}

TEST(DurableFileTest, ARenameThatFailsRemovesTheTemporaryFile) {
  testkit::TempDir dir;
  const std::string path = dir.file("save.json");
  fs::create_directories(path + "/inside");  // a folder in the way: the rename over it fails
  EXPECT_EQ(expectFailure(path, "new"), 0);
  EXPECT_TRUE(fs::is_directory(path + "/inside"));
  EXPECT_TRUE(leftovers(dir.path()).empty());
}

// The save store logs a failed save, keeps its values in memory and the old file on disk.
TEST(DurableFileTest, TheSaveStoreLogsAFailedSaveAndKeepsTheOldFile) {
  testkit::TempDir dir;
  const std::string path = dir.file("save.json");
  { eng::SaveStore(path).set("coins", 5); }
  const std::string before = testkit::readFile(path);
  EXPECT_EQ(inChild([&] {
              eng::LogCapture log;
              eng::SaveStore store(path);
              ::signal(SIGXFSZ, SIG_IGN);
              const rlimit limit{64, 64};
              if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 92;
              store.set("name", kBig);
              if (!log.containsPart("could not save")) return 1;
              return store.get("name") == eng::Json(kBig) ? 0 : 2;
            }),
            0);
  EXPECT_EQ(testkit::readFile(path), before);
  EXPECT_TRUE(leftovers(dir.path()).empty());
}

TEST(DurableFileTest, AppendsGoOnAndNeverFollowALink) {
  testkit::TempDir dir;
  const std::string log = dir.file("analytics.jsonl");
  {
    eng::AppendFile f;
    ASSERT_TRUE(f.open(log));
    ASSERT_TRUE(f.append("a\n"));
  }
  {
    eng::AppendFile f;
    ASSERT_TRUE(f.open(log));
    ASSERT_TRUE(f.append("b\n"));
  }
  EXPECT_EQ(testkit::readFile(log), "a\nb\n");

  const std::string victim = dir.file("victim");
  testkit::writeFile(victim, kOld);
  fs::create_symlink(victim, dir.file("link.jsonl"));
  eng::AppendFile f;
  const eng::WriteResult r = f.open(dir.file("link.jsonl"));
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(f.isOpen());
  EXPECT_EQ(testkit::readFile(victim), kOld);
}

}  // namespace
