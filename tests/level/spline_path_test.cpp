// The path follower's shortcuts against the plain working-out: the heading from half-angle
// identities against the angles themselves, a heading along one segment against the window's own
// measure, a follower that keeps its heading from step to step against a new one placed at the
// same point, through every change that must make it work the heading out again, and a follower
// that keeps its segment from step to step against every step searched and worked out afresh.
#include "src/level/spline_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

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
  SplineComputer::Cursor cursor;
  int alongOne = 0, corners = 0;
  for (double p = 0; p <= 1.0; p += 0.0037) {
    Vec3 at, dir;
    const int along = path->evaluate(p, cursor, at, dir);
    (along ? alongOne : corners) += 1;
    EXPECT_NEAR(glm::length(dir - path->evaluateDirection(p)), 0.0f, 2e-6f) << p;
    EXPECT_NEAR(glm::length(at - path->evaluatePosition(p)), 0.0f, 1e-5f) << p;
  }
  EXPECT_GT(alongOne, 10);
  EXPECT_GT(corners, 10);
}

// --- Kept segments against every step worked out afresh ----------------------------------------

// The plain follower: each step the path is searched from the last step's segment, the heading
// window measured (a window within one segment takes that segment's direction, as the path
// works it out), and the heading and the lane's side worked out from the angles' own formula
// and math::normalize. Nothing else is kept from step to step.
struct PlainFollower {
  std::vector<Vec3> points;
  std::vector<float> distance;
  float length = 0;
  int segment = 1;
  double percent = 0;

  explicit PlainFollower(const std::vector<Vec3>& p) : points(p), distance(p.size(), 0.0f) {
    for (size_t i = 1; i < p.size(); ++i) distance[i] = length += glm::length(p[i] - p[i - 1]);
  }
  Vec3 at(float s, int& i) const {
    const int last = static_cast<int>(points.size()) - 1;
    while (i < last && distance[i] < s) ++i;
    while (i > 1 && distance[i - 1] > s) --i;
    const float seg = distance[i] - distance[i - 1];
    const float t = seg > 0 ? (s - distance[i - 1]) / seg : 0.0f;
    return points[i - 1] + (points[i] - points[i - 1]) * t;
  }
  void pose(int direction, float lane, float height, Vec3& position, Quat& rotation) {
    const float s = static_cast<float>(std::clamp(percent, 0.0, 1.0)) * length;
    const Vec3 onPath = at(std::clamp(s, 0.0f, length), segment);
    const float w = std::min(10.0f, length * 0.5f);
    const float a = std::clamp(std::clamp(s - w, 0.0f, length - 2 * w), 0.0f, length);
    const float b = std::clamp(a + 2 * w, 0.0f, length);
    const size_t k = static_cast<size_t>(segment);
    Vec3 dir;
    if (distance[k - 1] <= a && b <= distance[k] && distance[k] > distance[k - 1]) {
      dir = (points[k] - points[k - 1]) / glm::length(points[k] - points[k - 1]);
    } else {
      int ia = segment, ib = segment;
      const Vec3 d = at(b, ib) - at(a, ia);
      dir = glm::length(d) > 0 ? d / glm::length(d) : eng::math::forward();
    }
    dir *= static_cast<float>(direction);
    const Vec3 flat = eng::math::normalize(Vec3(dir.x, 0, dir.z));
    const Vec3 right{flat.z, 0, -flat.x};
    position = onPath + right * lane + Vec3(0, height, 0);
    rotation = headingRotation(dir);
  }
  void step(float speed, int direction, SplineWrap wrap) {
    double p = percent + static_cast<double>(speed) * eng::Time::kFixedDeltaTime / length * direction;
    if (wrap == SplineWrap::Loop) {
      if (p > 1.0) p -= 1.0;
      if (p < 0.0) p += 1.0;
    }
    percent = std::clamp(p, 0.0, 1.0);
  }
};

struct Ride {
  const char* name;
  std::vector<Vec3> points;
  float speed;
  int direction;
  SplineWrap wrap;
  float lane, height;
  double start;
};

std::ostream& operator<<(std::ostream& os, const Ride& r) { return os << r.name; }

class KeptSegment : public ::testing::TestWithParam<Ride> {};

TEST_P(KeptSegment, RidesTheSameBitsAsEveryStepSearchedAfresh) {
  const Ride& r = GetParam();
  eng::World world;
  auto* path = world.createObject("Road")->addComponent<SplineComputer>();
  path->setPoints(r.points);
  auto* f = world.createObject("Car")->addComponent<SplineFollower>();
  f->followSpeed = r.speed;
  f->wrapMode = r.wrap;
  f->laneOffset = r.lane;
  f->heightOffset = r.height;
  f->setSpline(path);
  f->setDirection(r.direction);
  f->setPercent(r.start);
  PlainFollower plain(r.points);
  plain.percent = f->percent();
  // Long enough to run the whole road and, looping, round again.
  const int steps = std::min(6000, static_cast<int>(2.2 * plain.length / (r.speed * eng::Time::kFixedDeltaTime)) + 10);
  // Halfway the speed changes; for the last stretch the road gets its points the other way
  // round (a path of the same length, searched from where the follower was).
  float speed = r.speed;
  for (int i = 0; i < steps + steps / 4; ++i) {
    if (i == steps / 2) f->followSpeed = speed = r.speed * 0.75f + 1;
    if (i == steps) {
      std::vector<Vec3> reversed(r.points.rbegin(), r.points.rend());
      path->setPoints(reversed);
      const int segment = plain.segment;
      const double percent = plain.percent;
      plain = PlainFollower(reversed);
      plain.segment = segment;
      plain.percent = percent;
    }
    f->fixedUpdate();
    plain.step(speed, r.direction, r.wrap);
    Vec3 position;
    Quat rotation;
    plain.pose(r.direction, r.lane, r.height, position, rotation);
    ASSERT_EQ(f->percent(), plain.percent) << "step " << i;
    ASSERT_EQ(f->transform().position(), position) << "step " << i;
    ASSERT_EQ(f->transform().rotation(), rotation) << "step " << i;
  }
}

// A follower set down exactly on each point of the road, and with either end of its heading
// window exactly on one, coming from before and from beyond it: on a point the segment found
// depends on the side the search comes from, and so do the bits (a segment's end worked out from
// its start is not always the next segment's start).
TEST(KeptSegmentOnAPoint, TakesTheSegmentTheSearchFromEitherSideTakes) {
  // Long segments between points of very different size, so that a segment's end worked out from
  // its start loses bits.
  const std::vector<Vec3> points = {{0.1f, 0.3f, 0.7f},      {1003.3f, 0.1f, 9.9f}, {-7.7f, 1.9f, 1023.3f},
                                    {-0.3f, 2.2f, 41.1f},    {613.7f, 2.9f, 52.3f}, {27.1f, 2.1f, 71.9f},
                                    {31.3f, 300.9f, 399.7f}, {20.9f, 0.3f, 117.1f}};
  eng::World world;
  auto* path = world.createObject("Road")->addComponent<SplineComputer>();
  path->setPoints(points);
  auto* f = world.createObject("Car")->addComponent<SplineFollower>();
  f->laneOffset = 3;
  f->setSpline(path);
  PlainFollower plain(points);
  ASSERT_EQ(plain.length, path->length());
  // The distances along the road that put the position, the window's start (10 m behind) or its
  // end (10 m ahead) exactly on point j, and the percents that give each distance to the bit.
  const auto onPoint = [](float s, float point) { return s == point || s - 10 == point || (s - 10) + 20 == point; };
  int exact = 0;
  for (size_t j = 1; j + 1 < points.size(); ++j) {
    for (const float offset : {0.0f, 10.0f, -10.0f}) {
      float target = plain.distance[j] + offset;
      for (int k = 0; k < 8 && !onPoint(target, plain.distance[j]); ++k) target = std::nextafter(target, 2e9f);
      double q = static_cast<double>(target) / plain.length;
      for (int k = 0; k < 8 && static_cast<float>(q) * plain.length != target; ++k)
        q = std::nextafter(q, static_cast<float>(q) * plain.length < target ? 2.0 : -1.0);
      if (!onPoint(target, plain.distance[j]) || static_cast<float>(q) * plain.length != target) continue;
      ++exact;
      for (const double from : {q - 0.002, q + 0.002}) {
        for (const double p : {from, q}) {
          f->setPercent(p);
          plain.percent = std::clamp(p, 0.0, 1.0);
          Vec3 position;
          Quat rotation;
          plain.pose(1, 3, 0, position, rotation);
          EXPECT_EQ(f->transform().position(), position) << "point " << j << " offset " << offset << " from " << from;
          EXPECT_EQ(f->transform().rotation(), rotation) << "point " << j << " offset " << offset << " from " << from;
        }
      }
    }
  }
  EXPECT_GE(exact, 12);
}

const std::vector<Vec3> kBends = {{0, 0, 0},    {0, 0, 40},    {0, 0, 80},   {30, 0, 110},
                                  {70, 0, 110}, {110, 8, 110}, {110, 8, 60}, {60.5f, 3, 20.25f}};
// Segments shorter than the heading window, a point repeated and a level part straight up.
const std::vector<Vec3> kShortAndOdd = {{0, 0, 0}, {3, 0, 4},   {3, 0, 4},  {9, 0.5f, 4},  {9, 0.5f, 4},
                                        {9, 6, 4}, {12, 6, 11}, {5, 6, 13}, {-4, 6, 7.5f}, {-4.1f, 6, 1}};
const std::vector<Vec3> kLongStraights = {{100, 20, -300}, {100, 20, 500}, {-700, 35, 500}, {-700, 20, -300}};
// Segments of 20 m exactly: at 31.25 m/s a step is 2^-7 of the road, so the position and both
// window ends land exactly on the points, where the side a search comes from decides the segment.
const std::vector<Vec3> kOnThePoints = {{0, 0, 0}, {12, 0, 16}, {0, 0, 32}, {12, 0, 48}, {0, 0, 64}};
const std::vector<Vec3> kTwoPoints = {{0, 0, 0}, {-12, 1, -9}};

INSTANTIATE_TEST_SUITE_P(
    Table, KeptSegment,
    ::testing::Values(Ride{"traffic_forward", kBends, 19, 1, SplineWrap::Loop, 3, 0, 0.02},
                      Ride{"traffic_backward", kBends, 19, -1, SplineWrap::Loop, 3, 0, 0.9},
                      Ride{"slow_stop_left_lane", kBends, 5, 1, SplineWrap::Stop, -2.5f, 0.4f, 0.6},
                      Ride{"back_to_the_stop", kBends, 23, -1, SplineWrap::Stop, 0, 0, 0.4},
                      Ride{"short_segments", kShortAndOdd, 7, 1, SplineWrap::Loop, 3, 0.2f, 0},
                      Ride{"short_segments_back", kShortAndOdd, 11, -1, SplineWrap::Loop, -1, 0, 0.5},
                      Ride{"several_segments_a_step", kShortAndOdd, 450, 1, SplineWrap::Loop, 3, 0, 0.1},
                      Ride{"long_straights", kLongStraights, 37, 1, SplineWrap::Loop, 3, 0, 0.3},
                      Ride{"long_straights_back", kLongStraights, 19, -1, SplineWrap::Stop, 3, 1, 0.7},
                      Ride{"on_the_points", kOnThePoints, 31.25f, 1, SplineWrap::Loop, 3, 0, 0},
                      Ride{"on_the_points_back", kOnThePoints, 31.25f, -1, SplineWrap::Loop, 3, 0, 0.5},
                      Ride{"shorter_than_the_window", kTwoPoints, 3, 1, SplineWrap::Loop, 3, 0, 0.5}),
    [](const ::testing::TestParamInfo<Ride>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Counts the bodies that come into its trigger.
struct Entries : eng::Component {
  int count = 0;
  void onTriggerEnter(eng::Collider& /*other*/) override { ++count; }
};

// A car looping an open road (a U: its end and its start 100 m apart) jumps from the end back to
// the start. A trigger stands on the straight line between them, far from the road itself: the
// car is put back at the start, not swept across the gap, so the trigger never hears it.
TEST(FollowerLoop, TheJumpFromAnOpenRoadsEndToItsStartSweepsNothing) {
  eng::World world;
  auto* path = world.createObject("Road")->addComponent<SplineComputer>();
  path->setPoints({{0, 0, 0}, {0, 0, 100}, {100, 0, 100}, {100, 0, 0}});
  auto* gap = world.createObject("Gap");
  gap->transform().setPosition({50, 0, 0});
  auto* trigger = gap->addComponent<eng::BoxCollider>();
  trigger->setSize({6, 6, 6});
  trigger->setTrigger(true);
  auto* heard = gap->addComponent<Entries>();
  auto* car = world.createObject("Car");
  car->addComponent<eng::BoxCollider>()->setSize({2, 1.5f, 4});
  auto* body = car->addComponent<eng::Rigidbody>();
  body->setKinematic(true);
  body->setCollisionDetection(eng::CollisionDetection::Continuous);
  auto* f = car->addComponent<SplineFollower>();
  f->followSpeed = 40;
  f->wrapMode = SplineWrap::Loop;
  f->setSpline(path);
  f->setPercent(0.9);
  bool wrapped = false;
  for (int i = 0; i < 100 && !wrapped; ++i) {
    const double before = f->percent();
    world.tick(eng::Time::kFixedDeltaTime);
    wrapped = f->percent() < before;
  }
  ASSERT_TRUE(wrapped);
  world.tick(eng::Time::kFixedDeltaTime);
  EXPECT_EQ(heard->count, 0);
  EXPECT_LT(glm::length(car->transform().position() - Vec3(0, 0, 0)), 10.0f);
}

}  // namespace
