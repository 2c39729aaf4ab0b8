// The ten level worlds and the free mode: their courses can be flown in time, they keep the
// course clear, and each scene holds what the level's play needs. Also the direct start of a
// level, as the command line uses it.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>

#include "content/levels/course.h"
#include "content/levels/landscape.h"
#include "content/levels/level_world.h"
#include "content/levels/traffic.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "src/data/static_data.h"
#include "src/level/checkpoint_manager.h"
#include "src/level/game_controller.h"
#include "src/level/game_view.h"
#include "src/level/planar_shadow.h"
#include "src/level/player_controller.h"
#include "src/level/radar.h"
#include "src/level/spawn_manager.h"
#include "src/level/vehicle_container.h"
#include "src/level/world_objects.h"
#include "src/menus/level_selection.h"
#include "src/menus/level_thumb_panel.h"
#include "src/menus/notification_manager.h"
#include "tests/level/level_run.h"

using namespace leveltest;
using namespace content::levels;

namespace {

class CourseDesignTest : public ::testing::TestWithParam<int> {};

TEST_P(CourseDesignTest, APerfectFlightLeavesAtLeastAFifthOfTheLimitAndStaysInTheArea) {
  const int n = GetParam();
  const CourseDesign& c = course(n);
  const FlightEstimate e = perfectFlight(c);
  const int limit = StaticData::kLevels[static_cast<size_t>(n - 1)].time;
  EXPECT_TRUE(e.reachable);
  EXPECT_LE(e.seconds, 0.8f * static_cast<float>(limit)) << "path " << e.pathLength << " m";
  for (const eng::Vec3& p : idealLine(c, 20))
    EXPECT_LT(std::max(std::fabs(p.x), std::fabs(p.z)), kPlayAreaHalfSize - 300) << "level " << n;
}

// One flight for several uses gives what a flight for each gives: the gates' poses and the
// line at every step asked, in any order, and a landscape built on that line is the same ground.
TEST_P(CourseDesignTest, OneFlightGivesTheGatesAndEveryLineOfSeparateFlights) {
  const CourseDesign& c = course(GetParam());
  const CourseFlight f = flyCourse(c, {80.0f, 10.0f, 40.0f});
  ASSERT_EQ(f.lines.size(), 3u);
  EXPECT_EQ(f.lines[0], idealLine(c, 80.0f));
  EXPECT_EQ(f.lines[1], idealLine(c, 10.0f));
  EXPECT_EQ(f.lines[2], idealLine(c, 40.0f));
  const std::vector<GatePose> gates = gatePoses(c);
  ASSERT_EQ(f.gates.size(), gates.size());
  for (size_t i = 0; i < gates.size(); ++i) {
    EXPECT_EQ(f.gates[i].position, gates[i].position);
    EXPECT_EQ(f.gates[i].heading, gates[i].heading);
    EXPECT_EQ(f.gates[i].pitch, gates[i].pitch);
    EXPECT_EQ(f.gates[i].revivable, gates[i].revivable);
  }
  EXPECT_TRUE(flyCourse(c, {}).lines.empty());
  const Landscape own(landscapeStyle(GetParam()), c);
  const Landscape given(landscapeStyle(GetParam()), c, flyCourse(c, {Landscape::kLineStep}).lines[0]);
  for (int iz = 0; iz <= Landscape::kCells; iz += 3)
    for (int ix = 0; ix <= Landscape::kCells; ix += 3) ASSERT_EQ(own.gridHeight(ix, iz), given.gridHeight(ix, iz));
}

// The obstacles' distance to the ideal line, measured run by run, is the distance over every
// segment, bit for bit: on points spread over the map and height, and on points just off the
// line itself (where the nearest run changes).
TEST_P(CourseDesignTest, TheDistanceToTheLineRunByRunIsTheDistanceOverEverySegment) {
  const std::vector<eng::Vec3> line = idealLine(course(GetParam()), 10);
  const PathDistance byRuns(line);
  std::vector<eng::Vec3> points;
  for (float x = -5000; x <= 5000; x += 410)
    for (float z = -5000; z <= 5000; z += 390) points.push_back({x, 150 + 0.01f * (x - z), z});
  for (size_t i = 0; i < line.size(); i += 7) points.push_back(line[i] + eng::Vec3(3.0f, -20.0f, 11.0f * (i % 3)));
  for (const eng::Vec3& p : points)
    ASSERT_EQ(std::bit_cast<std::uint32_t>(byRuns(p)), std::bit_cast<std::uint32_t>(distanceToPath(line, p)))
        << p.x << ", " << p.y << ", " << p.z;
  EXPECT_EQ(PathDistance(std::vector<eng::Vec3>{{1, 2, 3}})({0, 0, 0}), 1e9f);
}

TEST_P(CourseDesignTest, TheGroundMastsAndMinesStayClearOfTheIdealLine) {
  const int n = GetParam();
  const CourseDesign& c = course(n);
  const Landscape land(landscapeStyle(n), c);
  for (const eng::Vec3& p : idealLine(c, 20)) EXPECT_LT(land.surfaceHeight(p.x, p.z), p.y - 60) << "level " << n;
  const std::vector<eng::Vec3> line = idealLine(c, 10);
  auto clearance = [&](const eng::Vec3& q) {
    float best = 1e9f;
    for (const eng::Vec3& p : line) best = std::min(best, glm::length(p - q));
    return best;
  };
  const Obstacles o = placeObstacles(n, c, land);
  for (const eng::Vec3& m : o.mines) EXPECT_GE(clearance(m), 20.0f);
  for (size_t i = 0; i < o.mastBases.size(); ++i)
    for (float h = 0; h <= o.mastHeights[i]; h += 10) EXPECT_GE(clearance(o.mastBases[i] + eng::Vec3(0, h, 0)), 30.0f);
}

INSTANTIATE_TEST_SUITE_P(Levels, CourseDesignTest, ::testing::Range(1, 11));

TEST(CourseDesign, DifficultyGrowsFromLevel1To10) {
  // Smaller rings and harder swings every level; more gates overall (the last two levels trade
  // a few gates of level 8 for their tighter time limits and turns).
  for (int n = 2; n <= 10; ++n) {
    EXPECT_LT(course(n).gateRadius, course(n - 1).gateRadius);
    EXPECT_GT(course(n).wiggle, course(n - 1).wiggle - 0.001f) << n;
    EXPECT_GE(course(n).heightSwing, course(n - 1).heightSwing);
  }
  EXPECT_GE(course(10).gates, 2 * course(1).gates);
  EXPECT_GT(perfectFlight(course(10)).worstTurn, 4 * perfectFlight(course(1)).worstTurn);
}

class LevelSceneTest : public ::testing::TestWithParam<int> {};

TEST_P(LevelSceneTest, TheSceneHoldsWhatPlayNeeds) {
  const int n = GetParam();
  LevelRun lr;
  const std::string name = n == 0 ? "FREE MODE" : "LEVEL " + std::to_string(n);
  ASSERT_TRUE(lr.world().hasScene(name));
  lr.world().loadScene(name);
  lr.advance(0.05);
  eng::World& w = lr.world();
  ASSERT_NE(VehicleContainer::instance.get(), nullptr);
  EXPECT_EQ(VehicleContainer::instance->vehicles.size(), 5u);
  ASSERT_NE(PlayerController::instance.get(), nullptr);
  EXPECT_NE(NotificationManager::instance.get(), nullptr);
  EXPECT_NE(w.find("Play Area"), nullptr);
  EXPECT_GE(w.findAllWithTag("Player Killer").size(), 100u);  // ground chunks and buildings
  if (n == 0) {
    EXPECT_EQ(CheckpointManager::instance.get(), nullptr);
  } else {
    ASSERT_NE(CheckpointManager::instance.get(), nullptr);
    EXPECT_EQ(CheckpointManager::instance->gateCount(), course(n).gates);
  }
  if (n >= 3) {
    EXPECT_FALSE(w.findAllWithTag("Landmine").empty());
  }
  // Traffic: one spawner per road, cars on every bridge, parked cars tagged "AI"; the radar,
  // off until play begins.
  ASSERT_NE(SpawnManager::instance.get(), nullptr);
  const Landscape land(landscapeStyle(n), course(n));
  EXPECT_EQ(SpawnManager::instance->spawners.size(), land.roads().size());
  for (auto& s : SpawnManager::instance->spawners) {
    EXPECT_EQ(s->spawnCount, trafficPlan(n).spawnCount);
    EXPECT_TRUE(s->spawned().empty());
  }
  EXPECT_EQ(w.findObjectsOfType<BridgeCar>().size(), 4 * land.bridges().size());
  EXPECT_GE(w.findAllWithTag("AI").size(), 4u);
  ASSERT_NE(Radar::instance.get(), nullptr);
  EXPECT_FALSE(Radar::instance->isOn());
  // The plane starts in the air with the ground well below, its shadow following it.
  const eng::Vec3 p = PlayerController::instance->transform().position();
  EXPECT_GT(p.y, 150);
  auto* shadow = w.findObjectOfType<PlanarShadow>();
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(shadow->target(), VehicleContainer::instance->getCurrentGameobject());
}

// Hears which objects its trigger enters.
struct GroundProbe : eng::Component {
  std::vector<std::string> entered;
  void onTriggerEnter(eng::Collider& other) override { entered.push_back(other.gameObject().name()); }
};

TEST_P(LevelSceneTest, TheGroundStandsWhereTheLandscapeSaysAndKillsWhatMeetsIt) {
  const int n = GetParam();
  LevelRun lr;
  lr.world().loadScene(n == 0 ? "FREE MODE" : "LEVEL " + std::to_string(n));
  lr.advance(0.05);
  eng::World& w = lr.world();
  auto& physics = w.subsystem<eng::PhysicsWorld>();
  const Landscape land(landscapeStyle(n), course(n));
  // Rays straight down over the whole map (off the cells' edges, where two triangles meet).
  int checked = 0;
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 9; ++j) {
      const float x = -5300.0f + 1297.3f * static_cast<float>(i), z = -5250.0f + 1311.9f * static_cast<float>(j);
      eng::RaycastHit hit;
      ASSERT_TRUE(physics.raycast({x, 2000, z}, {0, -1, 0}, 4000, hit)) << x << "," << z;
      if (hit.collider->gameObject().name() != "Chunk") continue;  // a building, a tree, a bridge
      EXPECT_NEAR(hit.point.y, land.surfaceHeight(x, z), 0.02f) << x << "," << z;
      EXPECT_TRUE(hit.collider->gameObject().compareTag("Player Killer"));
      ++checked;
    }
  EXPECT_GT(checked, 60);
  // A body's trigger put half into the ground meets it in the next step.
  const float x = 1234.5f, z = -987.6f;
  auto* probe = w.createObject("Probe");
  probe->transform().setPosition({x, land.surfaceHeight(x, z), z});
  auto* sphere = probe->addComponent<eng::SphereCollider>();
  sphere->setRadius(2.0f);
  sphere->setTrigger(true);
  probe->addComponent<eng::Rigidbody>()->setKinematic(true);
  auto* heard = probe->addComponent<GroundProbe>();
  lr.advance(0.05);
  EXPECT_NE(std::find(heard->entered.begin(), heard->entered.end(), "Chunk"), heard->entered.end());
}

INSTANTIATE_TEST_SUITE_P(Scenes, LevelSceneTest, ::testing::Values(0, 1, 5, 10));

TEST(DirectStart, TheCommandLineStartsANumberedLevelOneSecondAfterItsSceneLoads) {
  LevelRun lr;
  startLevelFromCommandLine(3);
  EXPECT_EQ(lr.data().tempLevel.id, 3);
  lr.advance(0.5);
  EXPECT_EQ(lr.world().activeSceneName(), "LEVEL 3");
  EXPECT_FALSE(lr.view().isVisible);
  lr.advance(0.6);
  EXPECT_TRUE(lr.view().isVisible);
  EXPECT_EQ(lr.controller().state, LevelState::Playing);
  EXPECT_FALSE(LevelSelection::instance->isVisible);
  lr.untilUncovered();
  EXPECT_EQ(lr.text(lr.view().checkpoints), "0/" + std::to_string(course(3).gates));
  EXPECT_EQ(lr.text(lr.view().levelNumberA), "LEVEL 3");
}

TEST(DirectStart, FreeModeStartsAtOnce) {
  LevelRun lr;
  startLevelFromCommandLine(0);
  EXPECT_TRUE(lr.view().isVisible);
  lr.advance(0.1);
  EXPECT_EQ(lr.world().activeSceneName(), "FREE MODE");
  lr.untilUncovered();
  EXPECT_EQ(lr.text(lr.view().checkpoints), "-/-");
}

}  // namespace
