// Trail ribbons: points laid while emitting, faded by age, kept after emission stops.
#include <gtest/gtest.h>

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

}  // namespace
