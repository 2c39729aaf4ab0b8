// The race against the best run, flown end to end by the autopilot through the real game: the
// first completion becomes the level's best; later ones replace it only when faster, failed
// ones never; at each gate the split against it shows beside the notification; the ghost flies
// its poses on the attempt's clock with nothing to collide with; and a corrupt file is set aside.
#include "src/level/ghost_race.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "src/data/data_manager.h"
#include "src/level/best_run.h"
#include "src/level/checkpoint_manager.h"
#include "src/level/game_controller.h"
#include "src/level/game_manager.h"
#include "src/level/game_view.h"
#include "src/level/ghost_settings.h"
#include "src/menus/level_selection.h"
#include "src/menus/level_thumb_panel.h"
#include "tests/e2e/e2e_session.h"
#include "tests/support/temp_dir.h"
#include "tools/autopilot/autopilot.h"
#include "tools/autopilot/autopilot_run.h"

namespace {

constexpr int kLevel = 2;  // a short course
constexpr float kFrame = 1.0f / 60.0f;

GhostRace& race() { return *GhostRace::instance.get(); }

// Flies the launched level to its end (and back to the menus).
tools::AutopilotReport fly(e2e::Session& s) { return tools::flyWithAutopilot(s.world(), 900, kFrame); }

// Flies until the course has counted `gates` gates.
void flyThroughGates(e2e::Session& s, int gates) {
  for (int i = 0; i < 60 * 120; ++i) {
    s.world().tick(kFrame);
    tools::engageAutopilot(s.world());
    const auto* c = CheckpointManager::instance.get();
    if (c && c->currentCheckpoint >= gates) return;
  }
  FAIL() << "the course never counted " << gates << " gates";
}

BestRun readBest() {
  std::string why;
  auto r = best_runs::readFile(best_runs::path(kLevel), why);
  EXPECT_TRUE(r) << why;
  return r ? *r : BestRun{};
}

// A best run of the same flight `offset` steps slower (positive) or faster at every gate.
BestRun shifted(BestRun r, int offset) {
  for (auto& g : r.gateSteps) g = static_cast<std::uint32_t>(static_cast<int>(g) + offset);
  if (offset > 0) r.steps.insert(r.steps.end(), static_cast<std::size_t>(offset), r.steps.back());
  return r;
}

class FirstFlight : public ::testing::Test {
 protected:
  void SetUp() override {
    ghost_settings::forget();
    s.prepare(kLevel, 0);
    ASSERT_TRUE(s.launch(kLevel));
    const auto r = fly(s);
    ASSERT_EQ(r.state, LevelState::Completed);
    ASSERT_TRUE(std::filesystem::exists(best_runs::path(kLevel))) << "the first completion is the best";
    first = readBest();
  }
  e2e::Session s;
  BestRun first;
};

TEST_F(FirstFlight, IsRecordedStepByStepFromTheCountdown) {
  EXPECT_EQ(first.level, kLevel);
  EXPECT_EQ(first.plane, 0);
  EXPECT_EQ(first.gateSteps.size(), 9u);
  EXPECT_EQ(first.completionSteps(), first.steps.size()) << "the last gate ends the recording";
  EXPECT_FALSE(first.lead.empty());
  EXPECT_TRUE(race().newBest());
}

TEST_F(FirstFlight, TheStripShowsTheBestTimeOnTheCompletedLevel) {
  LevelSelection* ls = LevelSelection::instance.get();
  ASSERT_TRUE(ls && ls->isVisible) << "the completion hands back to level selection";
  // The strip's thumbnails in level order, under the scroll view's content panel.
  auto thumb = [ls](int i) {
    return ls->contentPanel->gameObject()
        .transform()
        .children()
        .at(static_cast<size_t>(i))
        ->gameObject()
        .getComponent<LevelThumbPanel>();
  };
  auto* done = thumb(kLevel - 1);
  ASSERT_TRUE(done->bestPanel->activeInHierarchy());
  const int whole = static_cast<int>(first.seconds());
  EXPECT_EQ(done->bestTime->text, "BEST " + GameView::formatTime(whole));
  EXPECT_EQ(done->bestTime->text.substr(0, 8), "BEST 00:");
  auto* next = thumb(kLevel);
  EXPECT_FALSE(next->bestPanel->activeSelf()) << "no best time before a completion";
}

// offset: how much slower (steps) the stored best is than the flight about to be flown again
// (which may differ from the first by a step: it starts from the menus at another moment).
struct Rerun {
  const char* name;
  int offset;
  bool replaced;
  int sign;  // of the split at the first gate
};
class SecondFlight : public FirstFlight, public ::testing::WithParamInterface<Rerun> {};
TEST_P(SecondFlight, ReplacesTheBestOnlyWhenFasterAndShowsTheSplit) {
  const Rerun& c = GetParam();
  const BestRun stored = shifted(first, c.offset);
  ASSERT_TRUE(best_runs::store(stored));
  ASSERT_TRUE(s.launch(kLevel));

  flyThroughGates(s, 1);
  s.world().advance(GhostRace::kSplitDelay + 0.05, kFrame);
  ASSERT_TRUE(race().splitPanel->activeSelf()) << "beside the notification";
  const GhostRace::Split want = GhostRace::split(race().run().gateSteps.at(0), stored.gateSteps[0], 0.02f);
  EXPECT_EQ(want.sign, c.sign);
  EXPECT_EQ(race().splitTime->text, want.time);
  EXPECT_EQ(race().splitDelta->text, want.delta);
  EXPECT_EQ(race().splitDelta->text.substr(0, 1), c.sign < 0 ? "-" : "+");
  EXPECT_EQ(race().splitDelta->color, c.sign < 0 ? race().aheadColour : race().behindColour);
  s.world().advance(GhostRace::kSplitSeconds, kFrame);
  EXPECT_FALSE(race().splitPanel->activeSelf()) << "for two seconds";

  ASSERT_EQ(fly(s).state, LevelState::Completed);
  const BestRun now = readBest();
  EXPECT_EQ(race().newBest(), c.replaced);
  if (c.replaced)
    EXPECT_LT(now.completionSteps(), stored.completionSteps());
  else
    EXPECT_EQ(encodeBestRun(now), encodeBestRun(stored)) << "the file is left as it was";
}
INSTANTIATE_TEST_SUITE_P(Cases, SecondFlight,
                         ::testing::Values(Rerun{"StoredIsSlower", 60, true, -1},
                                           Rerun{"StoredIsFaster", -60, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FirstFlight, TheGhostFliesTheBestRunOnTheAttemptsClockAndTouchesNothing) {
  ASSERT_TRUE(s.launch(kLevel));
  for (int i = 0; i < 60 * 30 && !race().recording(); ++i) s.world().tick(kFrame);
  ASSERT_TRUE(race().recording());
  eng::GameObject* ghost = race().ghost();
  ASSERT_NE(ghost, nullptr);
  std::vector<eng::Collider*> colliders;
  ghost->getComponentsInChildren(colliders, true);
  EXPECT_TRUE(colliders.empty());
  EXPECT_EQ(ghost->getComponentInChildren<eng::Rigidbody>(true), nullptr);
  // Frames of 20 ms: the clock falls on the recorded steps.
  for (int i = 0; i < 150; ++i) s.world().tick(0.02f);
  const auto want = GhostRace::poseAt(first, race().clock());
  ASSERT_TRUE(want);
  EXPECT_EQ(ghost->transform().position(), want->position);
  const std::size_t step = static_cast<std::size_t>(std::lround(race().clock() / 0.02));
  EXPECT_LT(glm::length(ghost->transform().position() - first.steps[step].position), 1e-3f);

  // Paused, the clock and the ghost stand still.
  const double clock = race().clock();
  const eng::Vec3 at = ghost->transform().position();
  s.world().time().timeScale = 0;
  s.world().advance(1.0, kFrame);
  EXPECT_EQ(race().clock(), clock);
  EXPECT_EQ(ghost->transform().position(), at);
  s.world().time().timeScale = 1;
  ASSERT_EQ(fly(s).state, LevelState::Completed) << "the ghost never took a gate from the player";
}

TEST_F(FirstFlight, SwitchedOffInTheSettingsNoGhostFlies) {
  ghost_settings::setEnabled(false);
  ASSERT_TRUE(s.launch(kLevel));
  for (int i = 0; i < 60 * 30 && !race().recording(); ++i) s.world().tick(kFrame);
  ASSERT_TRUE(race().recording());
  EXPECT_EQ(race().ghost(), nullptr);
  ghost_settings::setEnabled(true);
}

TEST_F(FirstFlight, AFailedAttemptNeverReplacesTheBest) {
  const BestRun stored = shifted(first, 600);  // easily beaten, if the attempt were completed
  ASSERT_TRUE(best_runs::store(stored));
  ASSERT_TRUE(s.launch(kLevel));
  for (int i = 0; i < 60 * 30 && !race().recording(); ++i) s.world().tick(kFrame);
  GameManager::instance->controller->time = 3;  // the countdown runs out long before the last gate
  EXPECT_EQ(fly(s).state, LevelState::Failed);
  EXPECT_EQ(readBest().completionSteps(), stored.completionSteps());
}

TEST_F(FirstFlight, ACorruptBestRunIsSetAsideAndTheLevelPlaysWithoutAGhost) {
  testkit::writeFile(best_runs::path(kLevel), "ZGHOSTRN\x01\x00\x00\x00 truncated");
  eng::LogCapture log;
  ASSERT_TRUE(s.launch(kLevel));
  for (int i = 0; i < 60 * 30 && !race().recording(); ++i) s.world().tick(kFrame);
  EXPECT_EQ(race().ghost(), nullptr);
  EXPECT_EQ(race().best(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(best_runs::path(kLevel)));
  ASSERT_EQ(fly(s).state, LevelState::Completed);
  EXPECT_TRUE(std::filesystem::exists(best_runs::path(kLevel))) << "a new best in its place";
}

}  // namespace
