// Four boxes tested at once give, lane by lane, the answer of the one-box frustum test, for
// every subset of the planes: boxes well inside, well outside, straddling, touching a plane to
// the last bit, flat, huge, and not finite. A box moved by a matrix (worked out a column at a
// time) is the one the plain sums give.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <vector>

#include "engine/render/geometry.h"

namespace {

using eng::Bounds;
using eng::Vec3;

struct View {
  Vec3 position, euler;
  float fov, aspect, nearPlane, farPlane;
};

const View kViews[] = {
    {{0, 0, 0}, {0, 0, 0}, 60, 16.0f / 9.0f, 0.3f, 1000},
    {{1500, 40, -2200}, {12, 35, -8}, 60, 20.0f / 9.0f, 0.5f, 4000},
    {{0, -5000, 0}, {0, 0, 0}, 60, 16.0f / 9.0f, 0.3f, 100},
    {{-3, 800, 5}, {90, 0, 0}, 30, 1, 1, 2000},
};

std::vector<Bounds> boxesFor(const eng::Frustum& f) {
  std::vector<Bounds> out;
  std::uint32_t seed = 777;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  for (int i = 0; i < 400; ++i) {
    const Vec3 c{(next() - 0.5f) * 6000, (next() - 0.5f) * 6000, (next() - 0.5f) * 6000};
    const float size = next() < 0.1f ? 1500.0f : next() * next() * 100.0f;
    out.push_back({c, {size * next(), size * next(), i % 17 == 0 ? 0.0f : size * next()}});
  }
  // Touching each plane: the centre put at the box's reach behind it, then nudged by a few
  // units in the last place both ways.
  for (const eng::Plane& p : f.planes)
    for (float reach : {0.0f, 2.0f, 75.0f}) {
      const Vec3 e{reach, reach * 0.5f, reach * 0.25f};
      const float r = e.x * std::fabs(p.normal.x) + e.y * std::fabs(p.normal.y) + e.z * std::fabs(p.normal.z);
      Vec3 c = -p.normal * (p.distance + r);
      for (int nudge = -3; nudge <= 3; ++nudge) {
        Vec3 n = c;
        for (int k = 0; k < 3; ++k)
          for (int j = 0; j < std::abs(nudge); ++j)
            n[k] = std::nextafter(n[k], nudge > 0 ? std::numeric_limits<float>::infinity() : -1e30f);
        out.push_back({n, e});
      }
    }
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  out.push_back({{0, 0, 10}, {inf, 1, 1}});
  out.push_back({{nan, 0, 10}, {1, 1, 1}});
  out.push_back({{0, 0, 10}, {1, nan, 1}});
  out.push_back({{-inf, 0, 0}, {1, 1, 1}});
  return out;
}

TEST(FrustumLanesTest, EachLaneAnswersAsTheOneBoxTestOnEverySetOfPlanes) {
  for (size_t v = 0; v < std::size(kViews); ++v) {
    const View& view = kViews[v];
    const eng::Mat4 proj =
        glm::perspectiveLH_NO(view.fov * eng::math::kDeg2Rad, view.aspect, view.nearPlane, view.farPlane);
    const eng::Mat4 pose =
        glm::translate(eng::Mat4(1.0f), view.position) * glm::mat4_cast(eng::math::euler(view.euler));
    const eng::Frustum f = eng::Frustum::fromMatrix(proj * glm::inverse(pose));
    const eng::FrustumLanes lanes(f);
    const std::vector<Bounds> boxes = boxesFor(f);
    int kept = 0;
    for (size_t first = 0; first < boxes.size(); first += eng::BoxBlock::kLanes) {
      eng::BoxBlock block;
      for (int l = 0; l < eng::BoxBlock::kLanes && first + l < boxes.size(); ++l) block.set(l, boxes[first + l]);
      for (unsigned planes = 0; planes <= eng::Frustum::kAllPlanes; ++planes) {
        const unsigned got = lanes.intersects(block, planes);
        for (int l = 0; l < eng::BoxBlock::kLanes && first + l < boxes.size(); ++l) {
          const bool want = f.intersects(boxes[first + l], planes);
          ASSERT_EQ((got >> l & 1u) != 0, want) << "view " << v << ", box " << first + l << ", planes " << planes;
          kept += want && planes == eng::Frustum::kAllPlanes;
        }
      }
    }
    EXPECT_GT(kept, 0) << "view " << v;  // the table has boxes on both sides of every view
    EXPECT_LT(kept, static_cast<int>(boxes.size())) << "view " << v;
  }
}

TEST(FrustumLanesTest, AMovedBoxIsThePlainSumsOfTheMatrix) {
  const eng::Mat4 matrices[] = {
      eng::Mat4(1.0f),
      glm::translate(eng::Mat4(1.0f), Vec3(1500.25f, -3.5f, 9000.125f)) *
          glm::mat4_cast(eng::math::euler({10, 45, -30})),
      glm::translate(eng::Mat4(1.0f), Vec3(-7, 8, -9)) * glm::mat4_cast(eng::math::euler({-170, 250, 33.3f})) *
          glm::scale(eng::Mat4(1.0f), Vec3(-1, 0.001f, 40)),
      glm::scale(eng::Mat4(1.0f), Vec3(0, 1, -0.0f)),
  };
  const Bounds boxes[] = {{{0, 0, 0}, {1, 1, 1}}, {{-3, 0.5f, 12}, {0, 2, 7.25f}}, {{1e4f, -1e4f, 3}, {0.01f, 500, 0}}};
  for (const eng::Mat4& m : matrices)
    for (const Bounds& b : boxes) {
      Vec3 e{0.0f};
      for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) e[row] += std::fabs(m[col][row]) * b.extents[col];
      const Bounds got = b.transformed(m);
      EXPECT_EQ(got.center, Vec3(m * eng::Vec4(b.center, 1.0f)));
      EXPECT_EQ(got.extents, e);
      for (int k = 0; k < 3; ++k) EXPECT_EQ(std::signbit(got.extents[k]), std::signbit(e[k]));
    }
}

}  // namespace
