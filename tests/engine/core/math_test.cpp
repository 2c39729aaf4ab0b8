// Maths conventions: Euler order, rotations' meaning, interpolation and rounding.
#include "engine/core/math.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/math_quat.h"

namespace {
using eng::Vec3;
namespace m = eng::math;

void expectVec(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, AxisMeanings) {
  expectVec(m::euler(90, 0, 0) * Vec3(0, 0, 1), {0, -1, 0});  // +x lowers the nose
  expectVec(m::euler(0, 90, 0) * Vec3(0, 0, 1), {1, 0, 0});   // +y turns the nose right
  expectVec(m::euler(0, 0, 90) * Vec3(1, 0, 0), {0, 1, 0});   // +z raises the right wing
}

TEST(MathTest, EulerIsZThenXThenYAboutFixedAxes) {
  const auto q = m::euler(30, 40, 50);
  const auto expected = m::angleAxis(40, {0, 1, 0}) * m::angleAxis(30, {1, 0, 0}) * m::angleAxis(50, {0, 0, 1});
  EXPECT_NEAR(std::abs(glm::dot(q, expected)), 1.0f, 1e-6f);
}

class EulerRoundTrip : public ::testing::TestWithParam<Vec3> {};
TEST_P(EulerRoundTrip, ReadsBackInZeroTo360) {
  const Vec3 e = GetParam();
  const Vec3 back = m::eulerAngles(m::euler(e));
  const Vec3 want = {std::fmod(e.x + 360.f, 360.f), std::fmod(e.y + 360.f, 360.f), std::fmod(e.z + 360.f, 360.f)};
  expectVec(back, want, 2e-3f);
}
INSTANTIATE_TEST_SUITE_P(Angles, EulerRoundTrip,
                         ::testing::Values(Vec3(0, 0, 0), Vec3(10, 20, 30), Vec3(-10, 200, 350), Vec3(80, -90, 5),
                                           Vec3(0, 359.6f, 0), Vec3(-45, 0, 180)));

TEST(MathTest, NoseStraightUpReadsAs270) {
  const Vec3 e = m::eulerAngles(m::euler(-90, 0, 0));
  EXPECT_NEAR(e.x, 270.0f, 1e-3f);
}

TEST(MathTest, InterpolationPrimitives) {
  EXPECT_FLOAT_EQ(m::moveTowards(500, 1000, 1), 501);
  EXPECT_FLOAT_EQ(m::moveTowards(999.5f, 1000, 1), 1000);
  EXPECT_FLOAT_EQ(m::moveTowards(10, 0, 3), 7);
  EXPECT_FLOAT_EQ(m::lerp(0, 10, 1.5f), 10);
  EXPECT_FLOAT_EQ(m::lerp(0, 10, -1), 0);
  EXPECT_FLOAT_EQ(m::angle({0, 0, 0}, {1, 0, 0}), 0);
  EXPECT_NEAR(m::angle({1, 0, 0}, {0, 1, 0}), 90, 1e-4);
  expectVec(m::normalize({0, 0, 0}), {0, 0, 0});
  EXPECT_NEAR(m::deltaAngle(350, 10), 20, 1e-4);
}

TEST(MathTest, RoundHalfToEven) {
  EXPECT_EQ(m::roundHalfEven(2.5), 2.0);
  EXPECT_EQ(m::roundHalfEven(3.5), 4.0);
  EXPECT_EQ(m::roundHalfEven(-0.5), -0.0);
  EXPECT_EQ(m::roundHalfEven(359.6), 360.0);
  EXPECT_EQ(m::roundHalfEven(2.4f), 2.0f);
}

TEST(MathTest, SlerpClampsItsFactor) {
  const auto a = m::euler(0, 0, 0), b = m::euler(0, 90, 0);
  EXPECT_NEAR(std::abs(glm::dot(m::slerp(a, b, 2.0f), b)), 1.0f, 1e-6f);
  expectVec(m::slerp(a, b, 0.5f) * Vec3(0, 0, 1), m::euler(0, 45, 0) * Vec3(0, 0, 1));
}

// euler() skips the sine and cosine of a zero angle and the normalising of its unit axes: the
// quaternion is the one the three plain axis-angle turns multiply to, to the bit (signed zeros
// included), for single-axis turns as the animation sets them and for mixed ones.
TEST(MathTest, EulerGivesThePlainAxisAngleProductToTheBit) {
  auto plain = [](float x, float y, float z) {
    return m::angleAxis(y, {0, 1, 0}) * m::angleAxis(x, {1, 0, 0}) * m::angleAxis(z, {0, 0, 1});
  };
  const float angles[] = {0.0f,   -0.0f, 1e-30f, -1e-30f, 0.25f,  -3.5f, 15.0f,
                          -30.0f, 90.0f, 180.0f, -180.0f, 359.9f, 720.0f};
  for (float x : angles)
    for (float y : angles)
      for (float z : angles) {
        const eng::Quat a = m::euler(x, y, z), b = plain(x, y, z);
        ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << x << " " << y << " " << z;
      }
}

// The four-at-once product against glm's, over unit turns and components that are zeros of
// both signs, tiny, huge or cancel out: the same bits in every component.
TEST(MathTest, ProductIsGlmsToTheBit) {
  const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -0.70710678f, 1e-30f, -3e-39f, 1e30f, 0.3f, 0.30000001f};
  std::vector<eng::Quat> qs;
  for (float a : values)
    for (float b : values) {
      qs.emplace_back(a, b, -b, 0.25f);
      qs.emplace_back(b, 0.0f, a, -a);
    }
  qs.push_back(m::euler(10, 40, -25));
  qs.push_back(m::axisTurn(0, 33.0f));
  qs.push_back(m::axisTurn(2, -0.0f));
  for (const eng::Quat& p : qs)
    for (const eng::Quat& q : qs) {
      const eng::Quat want = p * q, got = m::product(p, q);
      ASSERT_EQ(std::memcmp(&want, &got, sizeof want), 0)
          << p.w << " " << p.x << " " << p.y << " " << p.z << " * " << q.w << " " << q.x << " " << q.y << " " << q.z;
    }
}

}  // namespace
