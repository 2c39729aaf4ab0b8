// The path follower's shortcuts against the plain working-out: the heading from half-angle
// identities against the angles themselves, a heading along one segment against the window's own
// measure, and a follower that keeps its heading from step to step against a new one placed at
// the same point, through every change that must make it work the heading out again.
#include "src/level/spline_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace {

using eng::Quat;
using eng::Vec3;

// --- The heading of a direction ----------------------------------------------------------------

class HeadingRotation : public ::testing::TestWithParam<Vec3> {};

TEST_P(HeadingRotation, IsTheYawThenThePitchOfTheDirection) {
  const Vec3 d = glm::normalize(GetParam());
  const float yaw = std::atan2(d.x, d.z) * eng::math::kRad2Deg;
  const float pitch = -std::asin(std::clamp(d.y, -1.0f, 1.0f)) * eng::math::kRad2Deg;
  const Quat plain = eng::math::euler(pitch, yaw, 0);
  const Quat q = headingRotation(d);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(q[i], plain[i], 2e-6f) << "component " << i;
  const Vec3 along = q * eng::math::forward();
  EXPECT_NEAR(glm::length(along - d), 0.0f, 2e-6f);
  EXPECT_NEAR((q * eng::math::right()).y, 0.0f, 2e-6f);  // no roll
}

INSTANTIATE_TEST_SUITE_P(Directions, HeadingRotation,
                         ::testing::Values(Vec3{0, 0, 1}, Vec3{0, 0, -1}, Vec3{1, 0, 0}, Vec3{-1, 0, 0}, Vec3{3, 0, 4},
                                           Vec3{-3, 0, -4}, Vec3{1e-7f, 0, -1}, Vec3{-1e-7f, 0, -1}, Vec3{1e-4f, 0, 1},
                                           Vec3{40, 30, 100}, Vec3{-40, -30, -100}, Vec3{0.2f, -3, 0.1f}, Vec3{0, 1, 0},
                                           Vec3{0, -1, 0}, Vec3{1e-8f, 1, 0}));

// --- A follower on a road ----------------------------------------------------------------------

class FollowerTest : public ::testing::Test {
 protected:
  FollowerTest() {
    path = world.createObject("Road")->addComponent<SplineComputer>();
    other = world.createObject("Other road")->addComponent<SplineComputer>();
    // Straights of 40 m (longer than the heading window) joined by bends, and a slope.
    path->setPoints({{0, 0, 0}, {0, 0, 40}, {0, 0, 80}, {30, 0, 110}, {70, 0, 110}, {110, 8, 110}, {110, 8, 60}});
    other->setPoints({{5, 0, 0}, {-35, 0, 2}, {-75, 0, 4}, {-105, 0, 34}, {-105, 0, 74}, {-105, 0, 114}});
    rider = make("Rider", path);
  }

  SplineFollower* make(const char* name, SplineComputer* on) {
    auto* f = world.createObject(name)->addComponent<SplineFollower>();
    f->followSpeed = 17;
    f->laneOffset = 2.5f;
    f->heightOffset = 0.4f;
    f->setSpline(on);
    return f;
  }

  // The rider where a new follower placed at its point stands (one that has kept nothing): the
  // same bits.
  void expectSamePose(const char* what, int step) {
    SplineFollower* fresh = make("Fresh", rider->spline());
    fresh->laneOffset = rider->laneOffset;
    fresh->setDirection(rider->direction());
    fresh->setPercent(rider->percent());
    const eng::Transform& a = rider->transform();
    const eng::Transform& b = fresh->transform();
    EXPECT_EQ(a.position(), b.position()) << what << " step " << step;
    EXPECT_EQ(a.rotation(), b.rotation()) << what << " step " << step;
    world.destroy(&fresh->gameObject());
  }

  void ride(const char* what, int steps) {
    for (int i = 0; i < steps; ++i) {
      rider->fixedUpdate();
      expectSamePose(what, i);
    }
  }

  eng::World world;
  SplineComputer* path = nullptr;
  SplineComputer* other = nullptr;
  SplineFollower* rider = nullptr;
};

TEST_F(FollowerTest, KeptHeadingsEqualFreshOnesThroughEveryChange) {
  rider->setPercent(0.02);
  ride("forward", 220);  // straights, bends, the slope and the loop back to the start
  // Each change below comes while the rider is well inside the second segment, 60 m along,
  // where the heading is kept: segment numbers alone would not tell the change.
  const auto midSecond = [&] { rider->setPercent(60.0 / rider->spline()->length()); };
  midSecond();
  ride("on a straight", 5);
  rider->setDirection(-1);
  ride("turned back", 5);
  ride("back along the road", 120);
  midSecond();
  ride("on a straight again", 5);
  // The same segment lengths the other way round: the rider stays on its segment number.
  path->setPoints({{0, 0, 0}, {40, 0, 0}, {80, 0, 0}, {110, 0, 30}, {110, 0, 70}, {150, 8, 70}, {150, 8, 120}});
  ride("new points", 5);
  midSecond();
  rider->setSpline(other);
  ride("another path", 120);
  midSecond();
  rider->laneOffset = -3;
  ride("other lane", 5);
}

// Along a straight segment the heading is the segment's own direction; the window measure agrees.
TEST_F(FollowerTest, ASegmentsOwnHeadingIsTheWindowsMeasure) {
  int segment = 1, alongOne = 0, corners = 0;
  for (double p = 0; p <= 1.0; p += 0.0037) {
    Vec3 at, dir;
    const int along = path->evaluate(p, segment, at, dir);
    (along ? alongOne : corners) += 1;
    EXPECT_NEAR(glm::length(dir - path->evaluateDirection(p)), 0.0f, 2e-6f) << p;
    EXPECT_NEAR(glm::length(at - path->evaluatePosition(p)), 0.0f, 1e-5f) << p;
  }
  EXPECT_GT(alongOne, 10);
  EXPECT_GT(corners, 10);
}

}  // namespace
