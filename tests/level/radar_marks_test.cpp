// The radar's mine marks against the plain placement, one point at a time: the places worked
// out four at once over a table of frames and points (the range's edge, behind, a turned radar,
// a point on the plane, the padding past the last point), and the marks of a mine field after
// each way a mine comes and goes: each active mine in range, in the scene's order up to the
// pool's size, exactly where toRadar puts it, every other mark hidden.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "content/screens/level/radar_screen.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "src/level/radar.h"
#include "src/level/radar_display.h"
#include "src/level/vehicle_container.h"
#include "tests/level/level_run.h"

using namespace leveltest;
using eng::Vec2;
using eng::Vec3;

namespace {

std::uint32_t bitsOf(float f) { return std::bit_cast<std::uint32_t>(f); }

struct FrameCase {
  const char* what;
  Vec3 plane;
  Vec3 forward;
  float range, radius;
};

class RadarFourAtOnce : public ::testing::TestWithParam<FrameCase> {};

TEST_P(RadarFourAtOnce, GivesThePlainPlaceOfEveryPoint) {
  const FrameCase& c = GetParam();
  const RadarDisplay::Frame frame(c.plane, c.forward, c.range, c.radius);
  const float r = frame.range;
  std::vector<Vec3> points = {
      c.plane,                                       // on the plane: zeros of either sign
      c.plane + Vec3(0, -100, 0),                    // straight below
      c.plane + frame.f * r,                         // on the rim, ahead
      c.plane - frame.f * r,                         // on the rim, behind
      c.plane + frame.right * r + Vec3(0, -80, 0),   // on the rim, to the side, below
      c.plane + frame.f * std::nextafter(r, 0.0f),   // just inside
      c.plane + frame.f * std::nextafter(r, 1e30f),  // just beyond
      c.plane - frame.right * (r * 1.001f),          // beyond, to the left
      c.plane + Vec3(-r * 0.5f, 10, -r * 0.5f),      // behind, in range
      c.plane + Vec3(r * 3, 0, r * 3),               // far out
  };
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> around(-1.2f * r, 1.2f * r), rim(0.995f * r, 1.005f * r), turn(0, 6.2831853f);
  for (int i = 0; i < 200; ++i) points.push_back(c.plane + Vec3(around(rng), around(rng) * 0.1f, around(rng)));
  for (int i = 0; i < 200; ++i) {  // crowding the rim, where a rounding would show
    const float a = turn(rng), d = rim(rng);
    points.push_back(c.plane + Vec3(std::sin(a) * d, -50, std::cos(a) * d));
  }
  points.push_back(c.plane + frame.f * (r * 0.5f));  // 412 points: the last block is one point and padding

  RadarDisplay::Spots spots;
  for (const Vec3& p : points) spots.add(p);
  ASSERT_EQ(spots.count, points.size());
  ASSERT_EQ(spots.x.size() % 4, 0u);
  for (size_t first = 0; first < spots.x.size(); first += 4) {
    float x[4], y[4];
    const unsigned within = RadarDisplay::placeFour(frame, spots, first, x, y);
    for (size_t k = 0; k < 4; ++k) {
      const size_t i = first + k;
      if (i >= points.size()) {
        EXPECT_FALSE(within & (1u << k)) << c.what << ": the padding after the last point";
        continue;
      }
      bool in = false;
      const Vec2 plain = frame.place(points[i], false, &in);
      ASSERT_EQ(static_cast<bool>(within & (1u << k)), in) << c.what << ", point " << i;
      if (!in) continue;
      EXPECT_EQ(bitsOf(x[k]), bitsOf(plain.x)) << c.what << ", point " << i;
      EXPECT_EQ(bitsOf(y[k]), bitsOf(plain.y)) << c.what << ", point " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RadarFourAtOnce,
    ::testing::Values(FrameCase{"north, at the origin", {0, 100, 0}, {0, 0, 1}, 3000, 92},
                      FrameCase{"turned 37 degrees, climbing", {120, 450, -800}, {0.58f, 0.3f, 0.77f}, 3000, 92},
                      FrameCase{"south", {-5000, 20, 9000}, {0, -0.2f, -1}, 3000, 92},
                      FrameCase{"west, short range", {33.3f, 1, 77.7f}, {-1, 0, 0.0001f}, 250, 100},
                      FrameCase{"straight up: north taken", {10, 10, 10}, {0, 1, 0}, 1000, 100},
                      FrameCase{"a range of nothing", {0, 0, 0}, {1, 0, 1}, 0, 100}));

// A mine field around a plane at (0, 100, 0): a ring inside the range, mines on the rim and
// just beyond it ahead and to the side, some far, then a cluster that overflows the pool.
std::vector<eng::Ref<eng::GameObject>> g_mines;

void mineField(eng::World& w) {
  addCourse(w, 3);
  eng::GameObject* plane = addPlayer(w, {0, 100, 0});
  auto* cam = w.createObject("Main Camera", &plane->transform());
  cam->setTag("MainCamera");
  cam->addComponent<eng::Camera>()->farClipPlane = 4000;
  w.createObject("Plane Container")->addComponent<VehicleContainer>()->vehicles = {plane};
  g_mines.clear();
  auto mine = [&](const Vec3& at) {
    eng::GameObject* m = w.createObject("Mine");
    m->setTag("Landmine");
    m->transform().setPosition(at);
    g_mines.emplace_back(m);
  };
  for (int i = 0; i < 12; ++i) {
    const float a = static_cast<float>(i) * 0.5235988f;
    mine({std::sin(a) * 1500, 0, std::cos(a) * 1500});
  }
  mine({0, 0, 3000});
  mine({3000, 0, 0});
  mine({0, 0, std::nextafter(3000.0f, 1e9f)});
  mine({0, 0, -3010});
  mine({9000, 0, 9000});
  for (int i = 0; i < 40; ++i) mine({-400.0f + 20.0f * static_cast<float>(i), 0, 300});
  content::makeRadar(w);
}

class RadarMinesTest : public ::testing::Test {
 protected:
  void SetUp() override { lr.addScene("Mine Field", mineField); }
  static eng::GameObject& plane() { return *VehicleContainer::instance->getCurrentGameobject(); }
  static RadarDisplay& display() {
    return *Radar::instance->navigation.get()->gameObject().getComponent<RadarDisplay>();
  }
  // Returns how many mine marks are shown.
  static int expectMinesAsPlain(const char* after) {
    const RadarDisplay& d = display();
    const eng::Transform& p = plane().transform();
    std::vector<Vec2> expected;
    for (const auto& ref : g_mines) {
      const eng::GameObject* m = ref.get();
      if (!m || !m->activeInHierarchy()) continue;
      bool in = false;
      const Vec2 at =
          RadarDisplay::toRadar(p.position(), p.forward(), m->transform().position(), d.range, d.radius, false, &in);
      if (in && expected.size() < d.mineMarks.size()) expected.push_back(at);
    }
    for (size_t i = 0; i < d.mineMarks.size(); ++i) {
      const eng::ui::RectTransform& mark = *d.mineMarks[i].get();
      EXPECT_EQ(mark.gameObject().activeSelf(), i < expected.size()) << after << ", mark " << i;
      if (i >= expected.size()) continue;
      EXPECT_EQ(bitsOf(mark.anchoredPosition().x), bitsOf(expected[i].x)) << after << ", mark " << i;
      EXPECT_EQ(bitsOf(mark.anchoredPosition().y), bitsOf(expected[i].y)) << after << ", mark " << i;
    }
    return static_cast<int>(expected.size());
  }
  LevelRun lr;
};

TEST_F(RadarMinesTest, MarksFollowTheMinesAsTheyComeAndGo) {
  lr.play(testLevel(2, "Mine Field"));
  lr.untilUncovered();
  lr.advance(0.05);
  const int pool = static_cast<int>(display().mineMarks.size());
  ASSERT_GT(pool, 12 + 2);
  EXPECT_EQ(expectMinesAsPlain("start"), pool);  // the cluster overflows the pool
  plane().transform().setRotation(eng::math::euler(0, 37, 0));
  lr.advance(0.05);
  EXPECT_EQ(expectMinesAsPlain("turned"), pool);
  lr.advance(0.05);
  EXPECT_EQ(expectMinesAsPlain("still"), pool);
  // Mines in range going away: the later ones move up into their marks.
  g_mines[0]->setActive(false);
  g_mines[12]->setActive(false);  // the one on the rim ahead
  for (int i = 0; i < 30; ++i) g_mines[17 + i]->setActive(false);
  lr.advance(0.05);
  const int fewer = expectMinesAsPlain("hidden");
  EXPECT_LT(fewer, pool);
  g_mines[12]->setActive(true);
  lr.advance(0.05);
  EXPECT_EQ(expectMinesAsPlain("one shown again"), fewer + 1);
  eng::world().destroy(g_mines[3].get());
  lr.advance(0.05);
  EXPECT_EQ(expectMinesAsPlain("one destroyed"), fewer);
  // Far from every mine, then back, turned the other way.
  moveTo(&plane(), {0, 100, -20000});
  lr.advance(0.05);
  EXPECT_EQ(expectMinesAsPlain("far away"), 0);
  moveTo(&plane(), {10, 100, 5});
  plane().transform().setRotation(eng::math::euler(0, -120, 0));
  lr.advance(0.05);
  EXPECT_GT(expectMinesAsPlain("back"), 0);  // the rim mines nearer now
  for (int i = 0; i < 30; ++i) g_mines[17 + i]->setActive(true);
  lr.advance(0.05);
  EXPECT_EQ(expectMinesAsPlain("all shown again"), pool);
  // A mark destroyed: the marks before it go on as before, none past it shows.
  eng::world().destroy(&display().mineMarks[5]->gameObject());
  lr.advance(0.05);
  const RadarDisplay& d = display();
  for (size_t i = 0; i < d.mineMarks.size(); ++i) {
    const eng::ui::RectTransform* mark = d.mineMarks[i].get();
    if (i == 5) {
      EXPECT_EQ(mark, nullptr);
      continue;
    }
    EXPECT_EQ(mark->gameObject().activeSelf(), i < 5) << "mark " << i;
  }
}

// The plane flies across the field in steps shorter and longer than the distance after which
// the display picks its near mines again, turning as it goes, and the range changes on the way.
TEST_F(RadarMinesTest, MarksStayTrueAllAlongAFlightAcrossTheField) {
  lr.play(testLevel(2, "Mine Field"));
  lr.untilUncovered();
  float z = -6000;
  for (int i = 0; z < 6000; ++i) {
    z += (i % 3 == 0) ? 450.0f : 130.0f;
    moveTo(&plane(), {std::sin(z * 0.001f) * 900.0f, 100, z});
    plane().transform().setRotation(eng::math::euler(0, static_cast<float>(i) * 17.0f, 0));
    if (i == 20) display().range = 1800;
    if (i == 40) display().range = 3000;
    lr.advance(kFrame);
    expectMinesAsPlain(i < 20 || i >= 40 ? "flying" : "flying, shorter range");
  }
}

}  // namespace
