// Trail ribbons: points laid while emitting, faded by age, kept after emission stops.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/core/world.h"
#include "engine/render/trail_renderer.h"

namespace {

struct Mover : eng::Component {
  eng::Vec3 velocity{0, 0, 100};
  void update() override { transform().translate(velocity * world().time().deltaTime, eng::Space::World); }
};

TEST(TrailTest, PointsFollowTheObjectAndFadeAfterTheirTime) {
  eng::World world;
  auto* go = world.createObject("Plane");
  go->addComponent<Mover>();
  auto* trail = go->addComponent<eng::TrailRenderer>();
  trail->time = 1.0f;
  trail->minVertexDistance = 1.0f;
  world.advance(0.5, 0.02f);
  EXPECT_NEAR(trail->pointCount(), 25, 2);
  EXPECT_LT(trail->point(0).position.z, trail->point(trail->pointCount() - 1).position.z);

  trail->emitting = false;
  const int laid = trail->pointCount();
  world.advance(0.3, 0.02f);
  EXPECT_EQ(trail->pointCount(), laid);  // what is drawn stays
  world.advance(0.8, 0.02f);
  EXPECT_EQ(trail->pointCount(), 0);  // and fades by itself
}

TEST(TrailTest, AStillObjectLaysNoNewPointsAndTheRingDropsTheOldest) {
  eng::World world;
  auto* go = world.createObject("Plane");
  auto* mover = go->addComponent<Mover>();
  auto* trail = go->addComponent<eng::TrailRenderer>();
  trail->maxPoints = 16;
  trail->time = 100;
  trail->minVertexDistance = 0.5f;
  world.advance(1.0, 0.02f);
  EXPECT_EQ(trail->pointCount(), 16);
  const float newest = trail->point(15).position.z;
  EXPECT_GT(newest, 90);
  mover->velocity = {0, 0, 0};
  world.advance(1.0, 0.02f);
  EXPECT_EQ(trail->point(15).position.z, newest);
}

// The box is kept as points come and go instead of walked every frame: frame by frame it is the
// box a walk over every point and the object gives, to the bit, through a full ring dropping its
// oldest, points timing out, a pause in emission, a clear and paths that come back on themselves.
struct TrailCase {
  const char* name;
  int maxPoints;
  float time;
  float minVertexDistance;
  int path;  // 0 a zigzag over few values, 1 a climbing circle, 2 back and forth along one line
};

class TrailBoundsTest : public ::testing::TestWithParam<TrailCase> {};

TEST_P(TrailBoundsTest, TheKeptBoxIsTheWalkedBox) {
  const TrailCase& c = GetParam();
  eng::World world;
  auto* go = world.createObject("Tip");
  auto* trail = go->addComponent<eng::TrailRenderer>();
  trail->maxPoints = c.maxPoints;
  trail->time = c.time;
  trail->minVertexDistance = c.minVertexDistance;
  trail->startWidth = 0.35f;
  trail->endWidth = 0.02f;
  auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  for (int frame = 0; frame < 240; ++frame) {
    const float f = static_cast<float>(frame);
    eng::Vec3 at;
    if (c.path == 0) at = {static_cast<float>(frame % 3) - 1.0f, static_cast<float>((frame / 4) % 2), f * 0.5f};
    if (c.path == 1) at = {20.0f * std::cos(f * 0.1f), f * 0.3f, 20.0f * std::sin(f * 0.1f)};
    if (c.path == 2) at = {0.0f, 5.0f, 30.0f * std::sin(f * 0.07f)};
    go->transform().setPosition(at);
    trail->emitting = frame < 150 || frame >= 170;
    if (frame == 200) trail->clear();
    world.tick(1.0f / 60.0f);
    if (trail->pointCount() == 0) continue;
    eng::Vec3 mn = trail->headPosition(), mx = mn;
    for (int i = 0; i < trail->pointCount(); ++i) {
      mn = glm::min(mn, trail->point(i).position);
      mx = glm::max(mx, trail->point(i).position);
    }
    const eng::Bounds want = eng::Bounds::fromMinMax(mn - eng::Vec3(0.175f), mx + eng::Vec3(0.175f));
    const eng::Bounds got = trail->worldBounds();
    for (int k = 0; k < 3; ++k) {
      ASSERT_TRUE(same(got.center[k], want.center[k])) << "frame " << frame << " axis " << k;
      ASSERT_TRUE(same(got.extents[k], want.extents[k])) << "frame " << frame << " axis " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, TrailBoundsTest,
                         ::testing::Values(TrailCase{"ZigzagFullRing", 8, 100.0f, 0.1f, 0},
                                           TrailCase{"ZigzagTimingOut", 256, 0.3f, 0.1f, 0},
                                           TrailCase{"CircleTimingOut", 256, 1.0f, 2.0f, 1},
                                           TrailCase{"CircleFullRing", 16, 100.0f, 2.0f, 1},
                                           TrailCase{"BackAndForth", 64, 0.8f, 1.0f, 2},
                                           TrailCase{"BackAndForthTinyRing", 2, 100.0f, 0.5f, 2}),
                         [](const ::testing::TestParamInfo<TrailCase>& i) { return std::string(i.param.name); });

}  // namespace
