// Best-run files: what is written reads back bit for bit; whatever is not a whole, sane run is
// refused with a reason (and, in the data folder, kept aside with one log line); the split
// texts at a gate; the ghost's pose at a time on the attempt's clock.
#include "src/level/best_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "src/level/ghost_race.h"
#include "tests/support/temp_dir.h"

namespace {

// Builds one well-formed run in memory and uses it to check the file format, the data folder's
// handling of files and the ghost's poses. The run is encoded and decoded unchanged, or spoiled at
// one place to see it refused, or written to a temporary folder and loaded through best_runs. The
// folder tests set the data folder first and then call forget(), so nothing kept from an earlier
// test answers for the new folder. The split and ghost tests need no file: they turn step numbers
// into times at 0.02 s a step.
BestRun sampleRun(std::uint32_t steps = 200) {
  BestRun r;
  r.level = 3;
  r.plane = 2;
  r.seed = 0x0123456789abcdefull;
  r.frameDt = 1.0f / 60.0f;
  r.start.position = {1.5f, 180.0f, -1000.25f};
  r.start.speed = 500;
  r.start.held = true;
  r.lead = {{0.0f, 0.1f, -0.2f, 0.3f}, {1.0f, -1.0f, 0.0f, 0.0f}};
  for (std::uint32_t i = 0; i < steps; ++i) {
    RunStep s;
    s.position = {1.5f + 0.1f * static_cast<float>(i), 180.0f, -1000.25f + 2.75f * static_cast<float>(i)};
    // Normalised because the decoder refuses a rotation that is not of unit length.
    s.rotation = glm::normalize(eng::Quat(1.0f, 0.001f * static_cast<float>(i), 0.0f, 0.0f));
    s.engine = 1;
    s.yaw = -0.25f;
    s.pitch = 0.0001f;
    // Steps 0 to 9 are held, so the change between steps 9 and 10 shows whether flags stay with
    // their own step.
    s.flags = i < 10 ? RunStep::kHeld : 0;
    r.steps.push_back(s);
  }
  // The last gate falls at the step count, so 200 steps give completionSteps() of 200 and 200 *
  // 0.02 = 4.0 s. Gates must rise, so a count below 120 would make a run the decoder refuses.
  r.gateSteps = {50, 120, steps};
  // back() needs at least one step; calling sampleRun(0) would be undefined.
  r.finalPosition = r.steps.back().position;
  r.finalRotation = r.steps.back().rotation;
  return r;
}

TEST(BestRunFile, ReadsBackBitForBit) {
  const BestRun r = sampleRun();
  std::string why;
  const std::optional<BestRun> back = decodeBestRun(encodeBestRun(r), why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(back->level, 3);
  EXPECT_EQ(back->plane, 2);
  EXPECT_EQ(back->seed, r.seed);
  EXPECT_EQ(back->gateSteps, r.gateSteps);
  ASSERT_EQ(back->lead.size(), 2u);
  EXPECT_EQ(back->lead[1].yaw, -1.0f);
  ASSERT_EQ(back->steps.size(), r.steps.size());
  // Compared as bytes, because a comparison of floats would let +0 and -0 pass as the same.
  EXPECT_EQ(std::memcmp(&back->steps[137].rotation, &r.steps[137].rotation, sizeof(eng::Quat)), 0);
  EXPECT_EQ(back->steps[9].flags, RunStep::kHeld);
  EXPECT_EQ(back->steps[10].flags, 0);
  EXPECT_TRUE(back->start.held);
  EXPECT_EQ(back->completionSteps(), 200u);
  EXPECT_FLOAT_EQ(back->seconds(), 4.0f);
}

// Each way a file can be wrong, made from a good one.
struct BadFile {
  const char* name;
  // Changes the encoded bytes in place. It gets a fresh good file for each case, so one case
  // cannot affect another.
  std::function<void(std::string&)> spoil;
};

// memcpy lets the value go to an unaligned offset such as 97. There is no bounds check: at + 4
// must not exceed the size.
void putU32(std::string& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
void putF32(std::string& b, std::size_t at, float v) { std::memcpy(b.data() + at, &v, 4); }
// Offsets in the format: magic 8, version 4, level 4, plane 4, seed 8, step 4, frame 4, start 61,
// gate count, lead count, step count.
constexpr std::size_t kVersionAt = 8, kLevelAt = 12, kStartAt = 36, kGatesAt = 97, kLeadsAt = 101, kStepsAt = 105;

class RefusedFile : public ::testing::TestWithParam<BadFile> {};
TEST_P(RefusedFile, IsNotARun) {
  std::string bytes = encodeBestRun(sampleRun());
  GetParam().spoil(bytes);
  std::string why;
  EXPECT_FALSE(decodeBestRun(bytes, why));
  // The reason matters as well as the refusal, since callers have only this text to report.
  EXPECT_FALSE(why.empty());
}
// Offsets from the end rely on a closing pose of 28 bytes (position 12, rotation 16) and steps of
// 45 bytes, whose first 28 are a pose. So size - 28 - 45 + 28 is the last step's first input, and
// size - 16 is the final rotation. Cutting 45 bytes removes exactly one step's worth, which only
// the counts can reveal. Gates start right after the step count, at 109: writing 130 there puts
// the first gate after the second, at 120.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedFile,
    ::testing::Values(
        BadFile{"OtherVersion", [](std::string& b) { putU32(b, kVersionAt, 2); }},
        BadFile{"Truncated", [](std::string& b) { b.resize(b.size() - 45); }},
        BadFile{"TruncatedHeader", [](std::string& b) { b.resize(40); }},
        BadFile{"TrailingBytes", [](std::string& b) { b += "x"; }},
        BadFile{"NotARun", [](std::string& b) { b[0] = '{'; }}, BadFile{"Empty", [](std::string& b) { b.clear(); }},
        BadFile{"NaNPose",
                [](std::string& b) { putF32(b, b.size() - 28 - 45 * 5, std::numeric_limits<float>::quiet_NaN()); }},
        BadFile{"NaNStart", [](std::string& b) { putF32(b, kStartAt, std::numeric_limits<float>::infinity()); }},
        BadFile{"AMillionSteps", [](std::string& b) { putU32(b, kStepsAt, 1000000); }},
        BadFile{"NoGates", [](std::string& b) { putU32(b, kGatesAt, 0); }},
        BadFile{"TooLongALeadIn", [](std::string& b) { putU32(b, kLeadsAt, BestRun::kMaxLead + 1); }},
        BadFile{"NoSuchLevel", [](std::string& b) { putU32(b, kLevelAt, 0); }},
        BadFile{"GatesOutOfOrder", [](std::string& b) { putU32(b, kStepsAt + 4, 130); }},
        BadFile{"InputOutOfRange", [](std::string& b) { putF32(b, b.size() - 28 - 45 + 28, 3.0f); }},
        BadFile{"NotARotation", [](std::string& b) { putF32(b, b.size() - 16, 2.0f); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BestRunFile, UnreadableFileInTheDataFolderIsKeptAsideWithOneLogLine) {
  testkit::TempDir dir;
  eng::paths::setDataDir(dir.path());
  best_runs::forget();
  std::string bytes = encodeBestRun(sampleRun());
  // Half the file keeps a valid header but not the steps it promises.
  bytes.resize(bytes.size() / 2);
  testkit::writeFile(best_runs::path(3), bytes);
  eng::LogCapture log;
  EXPECT_FALSE(best_runs::load(3));
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(best_runs::path(3)));
  int aside = 0;
  // Counts by prefix, as the end of the name is not fixed. Exactly one match shows the file was
  // renamed and not deleted.
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    aside += e.path().filename().string().find("best_run_level_03.bin.corrupt-") == 0;
  EXPECT_EQ(aside, 1) << "kept, never overwritten";
  EXPECT_FALSE(best_runs::bestSeconds(3));
}

// The file itself is sound; only its level disagrees with the name it is stored under. store()
// files a run under the run's own level, so the same run then loads as level 3.
TEST(BestRunFile, ARunRecordedAtAnotherLevelIsRefusedForThisOne) {
  testkit::TempDir dir;
  eng::paths::setDataDir(dir.path());
  best_runs::forget();
  testkit::writeFile(best_runs::path(4), encodeBestRun(sampleRun()));  // a level 3 run
  eng::LogCapture log;
  EXPECT_FALSE(best_runs::load(4));
  EXPECT_EQ(log.lines().size(), 1u);
  ASSERT_TRUE(best_runs::store(sampleRun()));
  EXPECT_TRUE(best_runs::load(3));
  // value_or(0) turns a missing time into a failed comparison instead of an exception.
  EXPECT_FLOAT_EQ(best_runs::bestSeconds(3).value_or(0), 4.0f);
}

TEST(BestRunFile, AFolderOrAHugeFileIsNeverRead) {
  testkit::TempDir dir;
  std::string why;
  EXPECT_FALSE(best_runs::readFile(dir.path(), why));
  EXPECT_EQ(why, "not a regular file");
  const std::string big = dir.file("big.bin");
  // The comma operator writes the file first and then passes its path on, because resize_file()
  // needs a file that exists. One byte over the limit is the smallest size that must be refused.
  std::filesystem::resize_file((testkit::writeFile(big, "ZGHOSTRN"), big), maxBestRunBytes() + 1);
  EXPECT_FALSE(best_runs::readFile(big, why));
  EXPECT_EQ(why, "larger than any run can be");
}

// Split texts at a gate: the time since the countdown started, and the difference to the best
// run at the same gate, in tenths.
struct SplitCase {
  std::uint32_t steps;
  // The best run's step at the same gate; nullopt when there is none, which leaves the difference
  // empty and the sign 0.
  std::optional<std::uint32_t> best;
  const char* time;
  const char* delta;
  int sign;
};
class SplitText : public ::testing::TestWithParam<SplitCase> {};
TEST_P(SplitText, ReadsAsThePlayerExpects) {
  const SplitCase& c = GetParam();
  const GhostRace::Split s = GhostRace::split(c.steps, c.best, 0.02f);
  EXPECT_EQ(s.time, c.time);
  EXPECT_EQ(s.delta, c.delta);
  EXPECT_EQ(s.sign, c.sign);
}
// 620 steps are 12.4 s against 690 * 0.02 = 13.8 s, so the difference is -1.4. 500 against 501 is
// -0.02 s, which rounds to "0.0" with no minus and sign 0. A difference stays in seconds even at a
// full minute: "-60.0".
INSTANTIATE_TEST_SUITE_P(Cases, SplitText,
                         ::testing::Values(SplitCase{620, 690, "00:12.4", "-1.4", -1},       // ahead
                                           SplitCase{660, 620, "00:13.2", "+0.8", 1},        // behind
                                           SplitCase{500, 501, "00:10.0", "0.0", 0},         // level to the tenth
                                           SplitCase{3625, std::nullopt, "01:12.5", "", 0},  // no best run
                                           SplitCase{1000, 4000, "00:20.0", "-60.0", -1}));

TEST(GhostPose, AtACountdownTimeIsTheBestRunsPoseThen) {
  const BestRun r = sampleRun();
  // Both ends and two steps between. Equality is exact, so rounding in the time must not blend in
  // a neighbouring step.
  for (std::size_t i : {0u, 1u, 57u, 199u}) {
    const auto p = GhostRace::poseAt(r, static_cast<double>(i) * 0.02);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->position, r.steps[i].position) << i;
    EXPECT_EQ(p->rotation, r.steps[i].rotation) << i;
  }
  // 57.5 * 0.02 is 1.15 s, halfway between two steps, where the position is interpolated.
  const auto half = GhostRace::poseAt(r, 57.5 * 0.02);
  ASSERT_TRUE(half);
  EXPECT_NEAR(half->position.z, (r.steps[57].position.z + r.steps[58].position.z) / 2, 1e-3);
  // The steps run from 0 to 199, so the last pose is at 3.98 s and 4.0 s already has none; a time
  // before the start has none either.
  EXPECT_FALSE(GhostRace::poseAt(r, 200 * 0.02)) << "the run is over";
  EXPECT_FALSE(GhostRace::poseAt(r, -0.1));
}

}  // namespace
