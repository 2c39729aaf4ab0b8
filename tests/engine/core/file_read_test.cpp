// Bounded reading of outside files: only regular files, the size checked before reading,
// JSON nesting refused while parsing, text that is not UTF-8 told apart. And what the save
// store writes of values it did not write itself: compact, within a budget, never silently lost.
#include "engine/core/file_read.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "engine/core/log.h"
#include "engine/core/save_store.h"
#include "tests/support/temp_dir.h"

namespace {
namespace fs = std::filesystem;

// Checks how outside files and text are accepted or refused, and what the save store puts back on
// disk. One test body runs over a table: each case builds its file in a fresh temporary folder and
// hands back a path, which is read under a 16-byte limit and compared by status and reason. The
// JSON and text checks work on strings alone, where an empty result means no problem was found.
// The save store tests write a file, let a store load and change it, then read the result back
// from disk.
struct FileCase {
  const char* name;
  // A function and not a path, because the folder does not exist yet when the table of cases is
  // built.
  std::function<std::string(const testkit::TempDir&)> make;  // returns the path to read
  eng::ReadStatus status;
  const char* reason;  // part of the reason ("" when read)
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FileCase. Failures then show the case name instead of the raw bytes of the struct.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class ReadFileBounded : public ::testing::TestWithParam<FileCase> {};

TEST_P(ReadFileBounded, ReadsOnlyRegularFilesWithinTheLimit) {
  testkit::TempDir dir;
  const std::string path = GetParam().make(dir);
  const eng::FileRead r = eng::readFileBounded(path, 16);
  EXPECT_EQ(r.status, GetParam().status) << r.reason;
  // An empty expected reason is found in any string, so this line checks nothing for the cases
  // that are read.
  EXPECT_NE(r.reason.find(GetParam().reason), std::string::npos) << r.reason;
  // The plain read is made only after success: on a pipe it could block, and on an endless device
  // it would not finish.
  if (r.ok()) {
    EXPECT_EQ(r.bytes, testkit::readFile(path));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadFileBounded,
    ::testing::Values(FileCase{"Regular",
                               [](const testkit::TempDir& d) {
                                 // Exactly 16 bytes, so the limit itself is still allowed.
                                 testkit::writeFile(d.file("f"), "0123456789abcdef");
                                 return d.file("f");
                               },
                               eng::ReadStatus::Ok, ""},
                      FileCase{"Empty",
                               [](const testkit::TempDir& d) {
                                 // A file with no bytes is a successful read, not a missing or
                                 // refused one.
                                 testkit::writeFile(d.file("f"), "");
                                 return d.file("f");
                               },
                               eng::ReadStatus::Ok, ""},
                      FileCase{"LinkToARegularFile",
                               [](const testkit::TempDir& d) {
                                 testkit::writeFile(d.file("f"), "linked");
                                 // Links are followed here, so the kind of the target decides and
                                 // not the link itself.
                                 fs::create_symlink(d.file("f"), d.file("l"));
                                 return d.file("l");
                               },
                               eng::ReadStatus::Ok, ""},
                      FileCase{"Missing", [](const testkit::TempDir& d) { return d.file("none"); },
                               eng::ReadStatus::Missing, "no such file"},
                      FileCase{"OverTheLimitByOne",
                               [](const testkit::TempDir& d) {
                                 testkit::writeFile(d.file("f"), "0123456789abcdefg");
                                 return d.file("f");
                               },
                               eng::ReadStatus::TooLarge, "larger than the 16-byte limit (17 bytes)"},
                      FileCase{"Folder", [](const testkit::TempDir& d) { return d.path(); },
                               eng::ReadStatus::NotRegular, "a folder"},
                      FileCase{"Pipe",
                               [](const testkit::TempDir& d) {
                                 ::mkfifo(d.file("p").c_str(), 0644);
                                 // Nothing has the pipe open for writing, so an ordinary blocking
                                 // open for reading would hang the test.
                                 return d.file("p");
                               },
                               eng::ReadStatus::NotRegular, "a pipe"},
                      FileCase{"LinkToAPipe",
                               [](const testkit::TempDir& d) {
                                 ::mkfifo(d.file("p").c_str(), 0644);
                                 // The reason has to name both the link and what it leads to.
                                 fs::create_symlink(d.file("p"), d.file("l"));
                                 return d.file("l");
                               },
                               eng::ReadStatus::NotRegular, "a link to a pipe"},
                      FileCase{"LinkToDevZero",
                               [](const testkit::TempDir& d) {
                                 // A character device has no useful file size, so a size check
                                 // alone would not stop an endless read.
                                 fs::create_symlink("/dev/zero", d.file("l"));
                                 return d.file("l");
                               },
                               eng::ReadStatus::NotRegular, "a link to a character device"},
                      FileCase{"DevNull", [](const testkit::TempDir&) { return std::string("/dev/null"); },
                               eng::ReadStatus::NotRegular, "a character device"},
                      FileCase{"DanglingLink",
                               [](const testkit::TempDir& d) {
                                 // The target is never created. The expected status still differs
                                 // from the one for a path where nothing exists at all.
                                 fs::create_symlink(d.file("gone"), d.file("l"));
                                 return d.file("l");
                               },
                               eng::ReadStatus::NotRegular, "leads nowhere"},
                      FileCase{"SparseGiant",
                               [](const testkit::TempDir& d) {
                                 const int fd = ::open(d.file("f").c_str(), O_WRONLY | O_CREAT, 0644);
                                 // 8 << 30 is 8589934592, too big for a 32-bit int, hence the LL.
                                 // Growing the file this way leaves a hole, so it has the size
                                 // without the disk space.
                                 EXPECT_EQ(::ftruncate(fd, 8LL << 30), 0);
                                 ::close(fd);
                                 return d.file("f");
                               },
                               eng::ReadStatus::TooLarge, "(8589934592 bytes)"}));

TEST(JsonProblem, RefusesNestingPastTheLimitWithoutBuildingIt) {
  // nest(2) is "[[]]": n arrays, each inside the one before.
  const auto nest = [](int n) {
    return std::string(static_cast<size_t>(n), '[') + std::string(static_cast<size_t>(n), ']');
  };
  EXPECT_EQ(eng::jsonProblem(nest(32), 32), "");
  EXPECT_EQ(eng::jsonProblem(nest(33), 32), "nested deeper than 32 levels");
  // The depth is 4: the outer object, the object under a, the array, and the object inside it. A
  // limit equal to the depth passes and one less is refused.
  EXPECT_EQ(eng::jsonProblem("{\"a\": {\"b\": [1, {\"c\": 2}]}}", 4), "");
  EXPECT_EQ(eng::jsonProblem("{\"a\": {\"b\": [1, {\"c\": 2}]}}", 3), "nested deeper than 3 levels");
  // A million levels: a counter, never a recursion.
  EXPECT_EQ(eng::jsonProblem(nest(1000000), 32), "nested deeper than 32 levels");
  EXPECT_NE(eng::jsonProblem("{\"a\": ", 32).find("not valid JSON"), std::string::npos);
  EXPECT_NE(eng::jsonProblem("", 32).find("not valid JSON"), std::string::npos);

  // Starts as a value that neither input contains, so a refused parse that touched it would show.
  nlohmann::ordered_json out = 5;
  std::string error;
  EXPECT_FALSE(eng::parseJsonBounded(nest(40), 32, out, error));
  EXPECT_EQ(out, 5);  // left as it was
  EXPECT_TRUE(eng::parseJsonBounded("{\"z\": 1, \"a\": 2}", 32, out, error));
  // The key written first comes first; a container that sorts its keys would give "a".
  EXPECT_EQ(out.begin().key(), "z");
}

TEST(TextProblem, TellsTextFromBinary) {
  EXPECT_EQ(eng::textProblem("wait 1\nkey tap W\n"), "");
  // Holds sequences of two, three and four bytes.
  EXPECT_EQ(eng::textProblem("caf\xc3\xa9 \xe2\x9c\x88 \xf0\x9f\x9b\xa9"), "");
  // The length is given because a plain C string would end at the NUL. Offsets count from 0, so
  // the NUL after the six characters of "wait 1" is at byte 6.
  EXPECT_NE(eng::textProblem(std::string("wait 1\0", 7)).find("NUL byte at byte 6"), std::string::npos);
  // Neither byte can occur anywhere in UTF-8.
  EXPECT_NE(eng::textProblem("\xff\xfe"), "");
  EXPECT_NE(eng::textProblem("\xc0\xaf"), "");          // overlong
  // These bytes would decode to U+D800, the first surrogate.
  EXPECT_NE(eng::textProblem("\xed\xa0\x80"), "");      // a surrogate
  // One past the last code point: the bytes would decode to U+110000.
  EXPECT_NE(eng::textProblem("\xf4\x90\x80\x80"), "");  // past U+10FFFF
  // The lead byte e2 promises three bytes and only two are there.
  EXPECT_NE(eng::textProblem("ab\xe2\x9c"), "");        // cut short
}

// What the store writes: its own values pretty, values it only carried compact.
TEST(SaveStoreWriting, CarriesUnknownValuesCompactlyAndItsOwnPretty) {
  testkit::TempDir dir;
  testkit::writeFile(dir.file("save.json"), R"({"theirs": {"a": [1, 2, {"b": 3}]}, "mine": 0})");
  {
    eng::SaveStore s(dir.file("save.json"));
    s.set("mine", eng::Json::object({{"x", 1}}));
  }
  // Both keys keep their places from the loaded file, although only the second was set.
  EXPECT_EQ(testkit::readFile(dir.file("save.json")),
            "{\n  \"theirs\": {\"a\":[1,2,{\"b\":3}]},\n  \"mine\": {\n    \"x\": 1\n  }\n}");
}

TEST(SaveStoreWriting, LeavesOutUnknownValuesPastTheBudgetKeepingTheFileAsItWas) {
  testkit::TempDir dir;
  // With its quotes this value alone is two bytes over the budget. The small values on both sides
  // of it show that leaving one out does not drop those that follow.
  const std::string big(eng::SaveStore::kForeignBudget, 'x');
  const std::string original = "{\"small\": 1, \"big\": \"" + big + "\", \"after\": [2]}";
  testkit::writeFile(dir.file("save.json"), original);
  eng::LogCapture log;
  {
    eng::SaveStore s(dir.file("save.json"));
    s.set("mine", std::string(2 * eng::SaveStore::kForeignBudget, 'm'));  // its own: never budgeted
    s.set("mine", 1);                                                     // a second save copies nothing more
  }
  EXPECT_TRUE(log.containsPart("the value under \"big\" is past the 65536-byte budget"));
  std::vector<std::string> copies;
  // Searching backwards from position 0 can match only at the start of the name, so this is a
  // prefix test.
  for (auto& e : fs::directory_iterator(dir.path()))
    if (e.path().filename().string().rfind("save.json.trimmed-", 0) == 0) copies.push_back(e.path().string());
  // Exactly one copy although the store was set twice. It must stop on failure, as the next line
  // reads the first entry.
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(testkit::readFile(copies[0]), original);
  // A second store sees only what reached the disk, not the values the first one held in memory.
  eng::SaveStore again(dir.file("save.json"));
  EXPECT_FALSE(again.hasKey("big"));
  EXPECT_EQ(*again.get("small"), 1);
  EXPECT_EQ(*again.get("after"), eng::Json::array({2}));
  EXPECT_EQ(*again.get("mine"), 1);
}

}  // namespace
