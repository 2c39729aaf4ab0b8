// Every level flown end to end by the autopilot through the real game: launched the way level
// selection launches it, flown through the real flight model and course, ended by the real
// attempt controller, paid, unlocked and saved. Also what a flight into something deadly and a
// flight out of the play area end in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/services.h"
#include "src/data/data_manager.h"
#include "src/level/checkpoint_manager.h"
#include "src/level/game_controller.h"
#include "src/level/game_manager.h"
#include "tests/e2e/e2e_session.h"
#include "tests/support/temp_dir.h"
#include "tools/autopilot/autopilot.h"
#include "tools/autopilot/autopilot_run.h"
#include "tools/cli_options.h"
#include "tools/game_runner.h"

namespace {

using tools::AutopilotReport;

struct FlightCase {
  int level;
  int plane;  // Data.currentVehicleIndex
  float frameDt;
};

std::string caseName(const testing::TestParamInfo<FlightCase>& info) {
  const FlightCase& c = info.param;
  return "Level" + std::to_string(c.level) + "Plane" + std::to_string(c.plane) +
         (c.frameDt > 0.019f ? "Frame20ms" : "Frame60Hz");
}

class AutopilotFlight : public testing::TestWithParam<FlightCase> {};

TEST_P(AutopilotFlight, CompletesWithAFifthOfTheTimeLeftThenPaysUnlocksAndSaves) {
  const FlightCase c = GetParam();
  e2e::Session s;
  s.prepare(c.level, c.plane);
  const Data before = s.data();
  ASSERT_TRUE(s.launch(c.level, c.frameDt));
  const AutopilotReport r = tools::flyWithAutopilot(s.world(), 900, c.frameDt);

  ASSERT_EQ(r.state, LevelState::Completed) << r.line();
  EXPECT_EQ(r.passed, r.total);
  EXPECT_GE(r.timeLeft, 0.2 * e2e::timeLimit(c.level)) << r.line();
  const Data& after = s.data();
  EXPECT_NEAR(after.totalCoins, before.totalCoins + before.levels[static_cast<size_t>(c.level - 1)].reward, 1e-9);
  // Completing the newest open level opens the next; the last has none after it.
  EXPECT_EQ(after.currentLevel, std::min(c.level, 9));
  EXPECT_EQ(s.savedRecord(), after);
  EXPECT_EQ(s.world().activeSceneName(), "Menu");
}

constexpr float k60Hz = 1.0f / 60.0f;

INSTANTIATE_TEST_SUITE_P(EveryLevel, AutopilotFlight,
                         testing::Values(FlightCase{1, 0, k60Hz}, FlightCase{2, 0, k60Hz}, FlightCase{3, 0, k60Hz},
                                         FlightCase{4, 0, k60Hz}, FlightCase{5, 0, k60Hz}, FlightCase{6, 0, k60Hz},
                                         FlightCase{7, 0, k60Hz}, FlightCase{8, 0, k60Hz}, FlightCase{9, 0, k60Hz},
                                         FlightCase{10, 0, k60Hz}),
                         caseName);

// The other planes turn and accelerate faster and fly faster; one frame per physics step
// changes when the inputs reach the model. The hardest courses with each.
INSTANTIATE_TEST_SUITE_P(EveryPlane, AutopilotFlight,
                         testing::Values(FlightCase{10, 1, 0.02f}, FlightCase{7, 2, k60Hz}, FlightCase{9, 3, 0.02f},
                                         FlightCase{10, 4, k60Hz}, FlightCase{8, 4, 0.02f}, FlightCase{6, 0, 0.02f}),
                         caseName);

// Every level with every plane at both frame lengths, when ZINDREL_E2E_SWEEP is set (a
// hundred flights: for changes to the autopilot or the courses, not for every run).
std::vector<FlightCase> sweep() {
  std::vector<FlightCase> all;
  if (!std::getenv("ZINDREL_E2E_SWEEP")) return all;
  for (int level = 1; level <= 10; ++level)
    for (int plane = 0; plane < 5; ++plane)
      for (float dt : {k60Hz, 0.02f}) all.push_back({level, plane, dt});
  return all;
}
INSTANTIATE_TEST_SUITE_P(Sweep, AutopilotFlight, testing::ValuesIn(sweep()), caseName);

// The executable's contract: one result line, exit 0 only for a completed level.
TEST(AutopilotCommandLine, PrintsOneResultLineAndExitsZeroOnCompletion) {
  testkit::TempDir dir;
  eng::LogCapture quiet;
  eng::platform::ScopedServices services;
  const auto parsed = tools::parseCli({"--headless", "--autopilot", "--level", "2", "--data-dir", dir.path()});
  ASSERT_TRUE(parsed.error.empty()) << parsed.error;
  std::ostringstream out;
  EXPECT_EQ(tools::runHeadless(parsed.options, out), 0);
  EXPECT_TRUE(std::regex_match(out.str(), std::regex("result: Completed level=2 time_left=[0-9]+ checkpoints=9/9\n")))
      << out.str();
}

TEST(AutopilotCommandLine, FreeModeFliesForTheRunTimeAndReportsPlaying) {
  testkit::TempDir dir;
  eng::LogCapture quiet;
  eng::platform::ScopedServices services;
  const auto parsed =
      tools::parseCli({"--headless", "--autopilot", "--level", "free", "--run-for", "40", "--data-dir", dir.path()});
  ASSERT_TRUE(parsed.error.empty()) << parsed.error;
  std::ostringstream out;
  // Free mode has no completion: a plane still flying when the time is up is a success.
  EXPECT_EQ(tools::runHeadless(parsed.options, out), 0);
  EXPECT_TRUE(
      std::regex_match(out.str(), std::regex("result: Playing level=[0-9]+ time_left=-?[0-9]+ checkpoints=0/0\n")))
      << out.str();
}

// Endings other than completion, with the autopilot told where to crash.
class AutopilotEnding : public testing::Test {
 protected:
  GameController* controller() {
    GameManager* gm = GameManager::instance.get();
    return gm ? gm->controller.get() : nullptr;
  }
  // Ticks with the autopilot engaged (again after a reload) until `done` or `seconds` pass.
  template <class Done>
  bool flyUntil(Done done, double seconds) {
    const double end = s.world().time().time + seconds;
    while (s.world().time().time < end) {
      s.world().tick(1.0f / 60.0f);
      if (!pilot) pilot = tools::engageAutopilot(s.world());
      if (done()) return true;
    }
    return false;
  }
  bool courseStarted() { return CheckpointManager::instance && CheckpointManager::instance->currentGate(); }

  e2e::Session s;
  eng::Ref<tools::Autopilot> pilot;
};

TEST_F(AutopilotEnding, FlyingIntoAPlayerKillerEndsWasted) {
  s.prepare(4, 0);
  ASSERT_TRUE(s.launch(4));
  ASSERT_TRUE(flyUntil([&] { return courseStarted(); }, 20));
  eng::GameObject* mast = s.world().find("Mast Body");
  ASSERT_TRUE(mast && mast->compareTag("Player Killer"));
  pilot->flyInto(mast->transform().position());
  ASSERT_TRUE(flyUntil([&] { return controller()->state != LevelState::Playing; }, 60));
  EXPECT_EQ(controller()->state, LevelState::Wasted);
  EXPECT_FALSE(pilot->gameObject().activeSelf());  // the plane is gone with its explosion
  EXPECT_EQ(s.data().currentLevel, 3);             // nothing opened
}

TEST_F(AutopilotEnding, LeavingThePlayAreaRestartsTheLevel) {
  s.prepare(2, 0);
  ASSERT_TRUE(s.launch(2));
  ASSERT_TRUE(flyUntil([&] { return courseStarted(); }, 20));
  eng::Ref<CheckpointManager> firstCourse = CheckpointManager::instance.get();
  // Straight up: the top of the play area is the nearest way out with nothing in the way.
  pilot->flyInto(pilot->transform().position() + eng::Vec3(0, 5000, 0));
  ASSERT_TRUE(flyUntil([&] { return controller()->state != LevelState::Playing; }, 30));
  EXPECT_EQ(controller()->state, LevelState::OutOfArea);
  // The warning, then the same level's scene built afresh and a new attempt under way.
  ASSERT_TRUE(flyUntil([&] { return !firstCourse && CheckpointManager::instance; }, 10));
  EXPECT_EQ(s.world().activeSceneName(), "LEVEL 2");
  EXPECT_EQ(controller()->state, LevelState::Playing);
  EXPECT_EQ(CheckpointManager::instance->currentCheckpoint, 0);
}

}  // namespace
