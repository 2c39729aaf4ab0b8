// The fuzzing entry points as a corpus runner: every file of tests/fuzz/corpus/<target>/ goes
// through its reader (in the sanitizer build too, so ./test.sh replays every corpus under
// AddressSanitizer and UndefinedBehaviorSanitizer). A crash, a sanitizer report or a broken
// promise of a reader fails the run; a hang fails through CTest's timeout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "tests/fuzz/fuzz_targets.h"
#include "tests/fuzz/seeds.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class Corpus : public ::testing::TestWithParam<fuzz::Target> {};

TEST_P(Corpus, EveryInputIsSurvived) {
  const fs::path dir = fs::path(ZINDREL_FUZZ_CORPUS) / GetParam().name;
  ASSERT_TRUE(fs::is_directory(dir)) << dir;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty()) << "no seeds in " << dir;
  for (const auto& f : files) {
    SCOPED_TRACE(f.string());
    const std::string bytes = testkit::readFile(f.string());
    EXPECT_EQ(GetParam().run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, Corpus, ::testing::ValuesIn(fuzz::targets().begin(), fuzz::targets().end()),
                         [](const ::testing::TestParamInfo<fuzz::Target>& i) { return std::string(i.param.name); });

// The committed seeds are what our writers make today: a change of format shows here first.
TEST(FuzzSeeds, TheCommittedCorpusHoldsEverySeed) {
  for (const fuzz::Seed& s : fuzz::seeds()) {
    const fs::path f = fs::path(ZINDREL_FUZZ_CORPUS) / s.target / s.name;
    ASSERT_TRUE(fs::exists(f)) << f << " is missing: write the seeds again (tests/fuzz/seeds.h)";
    EXPECT_EQ(testkit::readFile(f.string()), s.bytes) << f;
  }
}

TEST(FuzzSeeds, WritesTheSeedsWhenAsked) {
  const char* dir = std::getenv("ZINDREL_WRITE_FUZZ_SEEDS");
  if (!dir || !*dir) GTEST_SKIP() << "set ZINDREL_WRITE_FUZZ_SEEDS to the corpus folder";
  fuzz::writeSeeds(dir);
}

}  // namespace
