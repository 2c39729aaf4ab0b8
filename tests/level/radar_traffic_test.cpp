// The radar, the gate pointer and the traffic inside an attempt: when the traffic is spawned
// (at the uncovering, after level 1's tutorial, never before), a restart's fresh traffic, the
// radar switched with the attempt and its marks' directions, and the pointer's edge.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content/levels/traffic.h"
#include "content/screens/level/radar_screen.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "src/level/checkpoint_manager.h"
#include "src/level/game_controller.h"
#include "src/level/game_view.h"
#include "src/level/gate_pointer.h"
#include "src/level/radar.h"
#include "src/level/radar_display.h"
#include "src/level/spawn_manager.h"
#include "src/level/spline_path.h"
#include "src/level/tutorial_manager.h"
#include "src/level/vehicle_container.h"
#include "tests/level/level_run.h"

using namespace leveltest;
using eng::Vec2;
using eng::Vec3;

namespace {

constexpr int kCars = 6;
constexpr int kGap = 50;
constexpr float kStart = 0.25f;

// A course of three gates along +z from (0, 100, 600), the plane at (0, 100, 0) facing +z with
// the main camera on it, one road with its spawner, the radar and the gate pointer.
void radarCourse(eng::World& w) {
  addCourse(w, 3);
  eng::GameObject* plane = addPlayer(w, {0, 100, 0});
  auto* cam = w.createObject("Main Camera", &plane->transform());
  cam->setTag("MainCamera");
  cam->addComponent<eng::Camera>()->farClipPlane = 4000;
  w.createObject("Plane Container")->addComponent<VehicleContainer>()->vehicles = {plane};
  auto* traffic = w.createObject("Traffic");
  auto* manager = traffic->addComponent<SpawnManager>();
  auto* road = w.createObject("Road", &traffic->transform());
  auto* path = road->addComponent<SplineComputer>();
  path->setPoints({{400, 0, -2000}, {400, 0, 2000}});
  auto* spawner = road->addComponent<AISpawner>();
  spawner->splineComputer = path;
  spawner->vehicles = {content::levels::carTemplate(1)};
  spawner->spawnCount = kCars;
  spawner->gap = kGap;
  spawner->startingPoint = kStart;
  manager->spawners.emplace_back(spawner);
  content::makeRadar(w);
  content::makeGatePointer(w);
}

class RadarTrafficTest : public ::testing::Test {
 protected:
  void SetUp() override { lr.addScene("Radar Course", radarCourse); }
  static AISpawner& spawner() { return *SpawnManager::instance->spawners[0].get(); }
  static eng::GameObject& plane() { return *VehicleContainer::instance->getCurrentGameobject(); }
  static RadarDisplay& display() {
    return *Radar::instance->navigation.get()->gameObject().getComponent<RadarDisplay>();
  }
  static GatePointer& pointer() { return *lr_world().findObjectOfType<GatePointer>(true); }
  static eng::World& lr_world() { return eng::world(); }
  void face(float yaw) {
    plane().transform().setRotation(eng::math::euler(0, yaw, 0));
    lr.advance(0.05);
  }
  LevelRun lr;
};

TEST_F(RadarTrafficTest, TrafficStartsWhenLevel2IsUncoveredAndNotBefore) {
  lr.play(testLevel(2, "Radar Course"));
  ASSERT_NE(SpawnManager::instance.get(), nullptr);
  while (lr.view().fadingPanel->activeSelf()) {
    EXPECT_TRUE(spawner().spawned().empty());
    lr.advance(kFrame);
  }
  EXPECT_EQ(static_cast<int>(spawner().spawned().size()), kCars);
  lr.advance(5);
  EXPECT_EQ(static_cast<int>(spawner().spawned().size()), kCars);  // once per attempt
}

TEST_F(RadarTrafficTest, OnLevel1TrafficWaitsForTheTutorialsEnd) {
  lr.play(testLevel(1, "Radar Course"));
  const double end = 1.0 + 4.0 * static_cast<double>(TutorialManager::instance->panels.size());
  lr.advance(end - 0.2);
  EXPECT_TRUE(spawner().spawned().empty());
  EXPECT_EQ(CheckpointManager::instance->currentGate(), nullptr);
  lr.advance(0.3);
  EXPECT_EQ(static_cast<int>(spawner().spawned().size()), kCars);
}

TEST_F(RadarTrafficTest, ARestartSpawnsAgainFromTheAuthoredStartingPoint) {
  lr.play(testLevel(2, "Radar Course"));
  lr.untilUncovered();
  auto firstPercent = [] { return spawner().spawned()[0]->getComponent<SplineFollower>()->percent(); };
  EXPECT_NEAR(firstPercent(), kStart + kGap / 1000.0, 1e-5);
  EXPECT_GT(spawner().startingPoint, kStart);
  lr.controller().restartLevel();
  lr.untilUncovered();
  EXPECT_EQ(static_cast<int>(spawner().spawned().size()), kCars);
  EXPECT_NEAR(firstPercent(), kStart + kGap / 1000.0, 1e-5);
}

TEST_F(RadarTrafficTest, TheRadarIsOnWhileTheAttemptPlaysAndOffWhenItIsLeft) {
  lr.play(testLevel(2, "Radar Course"));
  lr.advance(0.3);
  ASSERT_NE(Radar::instance.get(), nullptr);
  EXPECT_FALSE(Radar::instance->isOn());
  EXPECT_FALSE(Radar::instance->canvas->activeSelf());
  EXPECT_FALSE(display().enabled());
  lr.untilUncovered();
  EXPECT_TRUE(Radar::instance->isOn());
  EXPECT_TRUE(Radar::instance->canvas->activeSelf());
  EXPECT_TRUE(display().enabled());
  lr.controller().home();  // the scene goes at the end of this frame; the radar is off before
  EXPECT_FALSE(Radar::instance->isOn());
  EXPECT_FALSE(Radar::instance->canvas->activeSelf());
  EXPECT_FALSE(display().enabled());
}

TEST_F(RadarTrafficTest, TheCurrentGateShowsInItsDirectionAndPinsToTheRimWhenFar) {
  lr.play(testLevel(2, "Radar Course"));
  lr.untilUncovered();
  lr.advance(0.05);
  const float r = display().radius, range = display().range;
  auto at = [](const eng::Ref<eng::ui::RectTransform>& m) { return m->anchoredPosition(); };
  ASSERT_TRUE(display().currentGate->gameObject().activeSelf());
  // Ahead: straight up, 600 m of the 3 km range.
  EXPECT_NEAR(at(display().currentGate).x, 0, 0.01f);
  EXPECT_NEAR(at(display().currentGate).y, 600 / range * r, 0.01f);
  EXPECT_NEAR(at(display().nextGate).y, 1200 / range * r, 0.01f);
  // Heading east (+x): the gates lie to the left.
  face(90);
  EXPECT_NEAR(at(display().currentGate).x, -600 / range * r, 0.01f);
  EXPECT_NEAR(at(display().currentGate).y, 0, 0.01f);
  // Heading west: to the right.
  face(-90);
  EXPECT_GT(at(display().currentGate).x, 0);
  // Far behind the course, heading north: the gate is ahead, on the rim.
  face(0);
  moveTo(&plane(), {0, 100, -20000});
  lr.advance(0.05);
  EXPECT_NEAR(glm::length(at(display().currentGate)), r, 0.01f);
  EXPECT_GT(at(display().currentGate).y, 0);
  // Traffic in range shows as dots: the road is 400 m east.
  moveTo(&plane(), {0, 100, 0});
  lr.advance(0.05);
  int dots = 0;
  for (auto& m : display().trafficMarks) dots += m->gameObject().activeSelf();
  EXPECT_GT(dots, 0);
}

// The dots in use are the active cars in range, in the spawner's order, each where toRadar puts it;
// every other dot is hidden. Returns how many are shown.
int expectDotsOnTheCars(const RadarDisplay& d) {
  const eng::Transform& p = VehicleContainer::instance->getCurrentGameobject()->transform();
  std::vector<Vec2> expected;
  for (const auto& car : SpawnManager::instance->spawners[0]->spawned()) {
    if (!car || !car->activeInHierarchy()) continue;
    bool in = false;
    const Vec2 at =
        RadarDisplay::toRadar(p.position(), p.forward(), car->transform().position(), d.range, d.radius, false, &in);
    if (in && expected.size() < d.trafficMarks.size()) expected.push_back(at);
  }
  for (size_t i = 0; i < d.trafficMarks.size(); ++i) {
    const eng::ui::RectTransform& dot = *d.trafficMarks[i].get();
    EXPECT_EQ(dot.gameObject().activeSelf(), i < expected.size()) << "dot " << i;
    if (i >= expected.size()) continue;
    EXPECT_NEAR(dot.anchoredPosition().x, expected[i].x, 0.01f) << "dot " << i;
    EXPECT_NEAR(dot.anchoredPosition().y, expected[i].y, 0.01f) << "dot " << i;
  }
  return static_cast<int>(expected.size());
}

TEST_F(RadarTrafficTest, TrafficDotsFollowTheCarsLeaveWithThemAndComeBackInPlace) {
  lr.play(testLevel(2, "Radar Course"));
  lr.untilUncovered();
  lr.advance(0.05);
  EXPECT_GT(expectDotsOnTheCars(display()), 0);
  lr.advance(0.5);  // the cars drive on, the plane flies: every dot moved
  EXPECT_GT(expectDotsOnTheCars(display()), 0);
  moveTo(&plane(), {0, 100, -20000});  // the road far out of range: no dot left
  lr.advance(0.05);
  EXPECT_EQ(expectDotsOnTheCars(display()), 0);
  lr.advance(0.05);  // and none comes back while it stays so
  EXPECT_EQ(expectDotsOnTheCars(display()), 0);
  moveTo(&plane(), {0, 100, 0});  // back: the dots show again at the cars, not where they were
  face(30);
  EXPECT_GT(expectDotsOnTheCars(display()), 0);
}

// The spawner's live list is every spawned car that is active, in spawn order, after each way
// a car comes and goes; the radar, which visits only that list, dots exactly those in range.
TEST_F(RadarTrafficTest, TheLiveCarListFollowsCarsHiddenShownAndDestroyed) {
  lr.play(testLevel(2, "Radar Course"));
  lr.untilUncovered();
  lr.advance(0.05);
  auto expectLiveList = [](const char* after) {
    std::vector<const eng::GameObject*> active;
    for (const auto& car : spawner().spawned())
      if (car && car->activeInHierarchy()) active.push_back(car.get());
    std::vector<const eng::GameObject*> live;
    for (const auto& car : spawner().liveVehicles()) live.push_back(car.get());
    EXPECT_EQ(live, active) << after;
    return static_cast<int>(active.size());
  };
  const int all = expectLiveList("spawned");
  ASSERT_EQ(all, kCars);
  const int dots = expectDotsOnTheCars(display());
  ASSERT_GT(dots, 1);
  eng::GameObject* car1 = spawner().spawned()[1].get();
  eng::GameObject* car3 = spawner().spawned()[3].get();
  car3->setActive(false);
  car1->setActive(false);
  EXPECT_EQ(expectLiveList("two hidden"), kCars - 2);
  lr.advance(0.05);
  EXPECT_LT(expectDotsOnTheCars(display()), dots + 1);
  car3->setActive(true);  // back in its place in the order, not at the end
  EXPECT_EQ(expectLiveList("one shown again"), kCars - 1);
  lr.advance(0.05);
  expectDotsOnTheCars(display());
  eng::world().destroy(spawner().spawned()[0].get());
  lr.advance(0.05);
  EXPECT_EQ(expectLiveList("one destroyed"), kCars - 2);
  expectDotsOnTheCars(display());
  car1->setActive(true);
  EXPECT_EQ(expectLiveList("all but the destroyed one"), kCars - 1);
  lr.advance(0.05);
  expectDotsOnTheCars(display());
}

TEST_F(RadarTrafficTest, ThePointerShowsAnOffScreenGateAtTheEdgeItLiesBeyond) {
  lr.play(testLevel(2, "Radar Course"));
  lr.untilUncovered();
  lr.advance(0.05);
  EXPECT_FALSE(pointer().shown());  // the gate is in view
  const Vec2 size = pointer().arrow->canvas()->size();
  const Vec2 m = pointer().margin;
  face(90);  // the gate to the left
  EXPECT_TRUE(pointer().shown());
  EXPECT_NEAR(pointer().arrow->anchoredPosition().x, -(size.x * 0.5f - m.x), 0.5f);
  EXPECT_NEAR(pointer().placement().angle, 90, 1);
  EXPECT_EQ(pointer().distance->text, "600 M");
  face(-90);  // to the right
  EXPECT_NEAR(pointer().arrow->anchoredPosition().x, size.x * 0.5f - m.x, 0.5f);
  face(180);  // straight behind: down, at the bottom edge
  EXPECT_NEAR(pointer().arrow->anchoredPosition().y, -(size.y * 0.5f - m.y), 0.5f);
  lr.controller().outOfArea();  // the attempt is no longer playing
  lr.advance(0.05);
  EXPECT_FALSE(pointer().shown());
}

// The pointer keeps the main camera, its canvas and the camera's projection between frames:
// after each kind of change (field of view, clip plane, screen shape, a new main camera) it
// still stands where the plain placement from the camera of the moment puts it.
TEST_F(RadarTrafficTest, ThePointerFollowsChangesToTheCameraItKeeps) {
  lr.play(testLevel(2, "Radar Course"));
  lr.untilUncovered();
  // Turned away and nose up, so the gate lies off to the side and below: where the arrow goes
  // on the edge depends on the projection.
  plane().transform().setRotation(eng::math::euler(-25, 60, 0));
  lr.advance(0.05);
  auto expectPlain = [this](const char* after) {
    const eng::Camera* cam = eng::Camera::main();
    ASSERT_NE(cam, nullptr) << after;
    const Vec3 gate = CheckpointManager::instance->currentGate()->transform().position();
    const GatePointer::Placement plain =
        GatePointer::place(*cam, gate, pointer().arrow->canvas()->size(), pointer().margin);
    EXPECT_EQ(pointer().placement().offScreen, plain.offScreen) << after;
    EXPECT_EQ(pointer().placement().position, plain.position) << after;
    EXPECT_EQ(pointer().placement().angle, plain.angle) << after;
  };
  expectPlain("turned");
  ASSERT_TRUE(pointer().shown());
  eng::Camera* cam = eng::Camera::main();
  cam->fieldOfView = 35;
  lr.advance(0.05);
  expectPlain("narrower view");
  cam->nearClipPlane = 2;
  lr.advance(0.05);
  expectPlain("near plane moved");
  lr_world().input().setScreenSize({900, 900});
  lr.advance(0.05);
  expectPlain("square screen");
  cam->gameObject().setActive(false);
  auto* other = lr_world().createObject("Other Camera", &plane().transform());
  other->setTag("MainCamera");
  auto* second = other->addComponent<eng::Camera>();
  second->fieldOfView = 80;
  other->transform().setLocalRotation(eng::math::euler(0, -40, 0));
  lr.advance(0.05);
  ASSERT_EQ(eng::Camera::main(), second);
  expectPlain("another main camera");
}

struct PointerCase {
  const char* where;
  Vec3 target;
  bool offScreen;
  int edgeX;  // -1 left, 1 right, 0 neither
  int edgeY;  // -1 bottom, 1 top
};

class GatePointerPlacement : public ::testing::TestWithParam<PointerCase> {};

TEST_P(GatePointerPlacement, OnTheEdgeTowardsTheTarget) {
  const PointerCase& c = GetParam();
  eng::World world;
  auto* cam = world.createObject("Cam")->addComponent<eng::Camera>();
  const Vec2 size{1280, 720};
  const Vec2 margin{64, 130};
  const GatePointer::Placement p = GatePointer::place(*cam, c.target, size, margin);
  EXPECT_EQ(p.offScreen, c.offScreen) << c.where;
  if (!c.offScreen) return;
  if (c.edgeX) {
    EXPECT_NEAR(p.position.x, c.edgeX * (size.x * 0.5f - margin.x), 0.5f) << c.where;
  }
  if (c.edgeY) {
    EXPECT_NEAR(p.position.y, c.edgeY * (size.y * 0.5f - margin.y), 0.5f) << c.where;
  }
  EXPECT_LE(std::fabs(p.position.x), size.x * 0.5f - margin.x + 0.5f) << c.where;
  EXPECT_LE(std::fabs(p.position.y), size.y * 0.5f - margin.y + 0.5f) << c.where;
  // The arrow points from the centre to where it stands.
  const Vec2 dir{-std::sin(p.angle * eng::math::kDeg2Rad), std::cos(p.angle * eng::math::kDeg2Rad)};
  EXPECT_GT(glm::dot(dir, glm::normalize(p.position)), 0.999f) << c.where;
}

INSTANTIATE_TEST_SUITE_P(Table, GatePointerPlacement,
                         ::testing::Values(PointerCase{"ahead", {0, 0, 500}, false, 0, 0},
                                           PointerCase{"right", {1000, 0, 100}, true, 1, 0},
                                           PointerCase{"left", {-1000, 0, 100}, true, -1, 0},
                                           PointerCase{"above", {0, 1000, 100}, true, 0, 1},
                                           PointerCase{"below", {0, -1000, 100}, true, 0, -1},
                                           PointerCase{"behind, right", {600, 0, -500}, true, 1, 0},
                                           PointerCase{"behind, left", {-600, 0, -500}, true, -1, 0},
                                           PointerCase{"straight behind", {0, 0, -500}, true, 0, -1}));

struct RadarCase {
  const char* where;
  float heading;
  Vec3 point;
  Vec2 expected;  // at range 1000, radius 100
};

class RadarPlacement : public ::testing::TestWithParam<RadarCase> {};

TEST_P(RadarPlacement, HeadingUp) {
  const RadarCase& c = GetParam();
  const Vec3 fwd = eng::math::euler(10, c.heading, 0) * eng::math::forward();  // a climb changes nothing
  const Vec2 p = RadarDisplay::toRadar({0, 50, 0}, fwd, c.point, 1000, 100, true);
  EXPECT_NEAR(p.x, c.expected.x, 0.01f) << c.where;
  EXPECT_NEAR(p.y, c.expected.y, 0.01f) << c.where;
}

INSTANTIATE_TEST_SUITE_P(Table, RadarPlacement,
                         ::testing::Values(RadarCase{"ahead", 0, {0, 300, 500}, {0, 50}},
                                           RadarCase{"east, heading north", 0, {500, 0, 0}, {50, 0}},
                                           RadarCase{"east, heading east", 90, {500, 0, 0}, {0, 50}},
                                           RadarCase{"north, heading east", 90, {0, 0, 500}, {-50, 0}},
                                           RadarCase{"behind, heading south", 180, {0, 0, 500}, {0, -50}},
                                           RadarCase{"far, pinned", 0, {0, 0, 5000}, {0, 100}},
                                           RadarCase{"far diagonal", 0, {3000, 0, 3000}, {70.7107f, 70.7107f}}));

}  // namespace
