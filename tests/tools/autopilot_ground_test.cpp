// The autopilot's ground sense.
//  - Against rays through the whole physics world on a real level: the height it reads from its
//    map of the terrain, or with a short ray where a roof, a deck, a mast or a mine stands, is the
//    height a ray from far above meets, everywhere on the map.
//  - Its quick ways against its plain ones: height grids read from their heights give to the bit
//    the heights of their triangles; the ceiling is never below a measured height; the climb
//    that passes over far-below ground and the avoidance that passes over boxes wide of the path
//    give what measuring and sampling everything gives. On level 10 and on a small world with a
//    moved grid, a turned grid, a plain mesh and boxes on and over them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"
#include "tools/autopilot/ground_map.h"
#include "tools/autopilot/hazards.h"

namespace {

using eng::Vec2;
using eng::Vec3;
using tools::pilot::GroundMap;
using tools::pilot::Hazards;

// The first solid surface below (x, z) from far above, the plane's own colliders looked through.
bool rayDown(eng::PhysicsWorld& physics, const eng::Transform& plane, float x, float z, eng::RaycastHit& hit) {
  float top = 2600.0f;
  for (int tries = 0; tries < 3; ++tries) {
    if (!physics.raycast({x, top, z}, {0, -1, 0}, top + 400.0f, hit)) return false;
    if (!hit.collider->gameObject().transform().isChildOf(&plane)) return true;
    top = hit.point.y - 0.05f;
  }
  return false;
}

bool isSolidBox(const eng::Collider& c) {
  return !c.isTrigger() && !c.attachedRigidbody() && !c.movable() && !dynamic_cast<const eng::MeshCollider*>(&c);
}

// The quick hazards and the plain ones over the same world: the quick ones read height grids
// from their heights, the plain ones from their triangles and with every shortcut off.
struct Twins {
  Hazards quick, plain;
  Twins(eng::World& w, const eng::Transform& self)
      : quick(w.subsystem<eng::PhysicsWorld>(), self), plain(w.subsystem<eng::PhysicsWorld>(), self) {
    quick.collectGround(w, GroundMap::Grids::Heights);
    quick.collectObstacles(w);
    plain.collectGround(w, GroundMap::Grids::Triangles);
    plain.collectObstacles(w);
    plain.plain = true;
  }

  // The same heights to the bit, and the quick ceiling over them.
  void compareHeights(const std::vector<Vec2>& points) const {
    for (const Vec2& p : points) {
      const float h = plain.groundHeight(p.x, p.y);
      ASSERT_EQ(quick.groundHeight(p.x, p.y), h) << p.x << ", " << p.y;
      ASSERT_GE(quick.groundCeiling(p.x, p.y), h) << p.x << ", " << p.y;
      ASSERT_GE(plain.groundCeiling(p.x, p.y), h) << p.x << ", " << p.y;
    }
  }

  // Paths from `from` in eight headings, level, climbing and diving, against several climbs
  // already wanted: the quick climb is the plain one or the wanted one, whichever is more.
  // Returns how many asked for more than was wanted.
  int compareClimbs(const Vec3& from, float speed, float seconds) const {
    int over = 0;
    for (int heading = 0; heading < 8; ++heading)
      for (float pitch : {-0.5f, 0.0f, 0.4f}) {
        const float yaw = static_cast<float>(heading) * 0.785398f + 0.1f;
        const Vec3 dir = glm::normalize(Vec3(std::sin(yaw), pitch, std::cos(yaw)));
        const float exact = plain.climbForGround(from, dir, speed, 45.0f, seconds);
        for (float atLeast : {-90.0f, -25.0f, 0.0f, 12.0f, 50.0f}) {
          EXPECT_EQ(quick.climbForGround(from, dir, speed, 45.0f, seconds, atLeast), std::max(exact, atLeast))
              << from.x << ", " << from.y << ", " << from.z << " heading " << heading << " pitch " << pitch
              << " at least " << atLeast;
          over += exact > atLeast;
        }
      }
    return over;
  }

  // Paths through, beside, over and under a box, and a run past it: the same bend, or none, both
  // ways. Returns how many were bent.
  int compareAvoidance(const eng::Aabb& box) {
    int bent = 0;
    const Vec3 c = box.center(), half = box.size() * 0.5f;
    for (const Vec3 offset : {Vec3(0), Vec3(half.x + 6, 0, 0), Vec3(-half.x - 14, 0, 0), Vec3(0, half.y + 8, 0),
                              Vec3(0, -half.y * 0.5f, half.z + 3), Vec3(half.x + 30, 20, 0)})
      for (int heading = 0; heading < 6; ++heading) {
        const float yaw = static_cast<float>(heading) * 1.047f + 0.3f;
        const Vec3 want =
            glm::normalize(Vec3(std::sin(yaw), 0.05f * static_cast<float>(heading % 3 - 1), std::cos(yaw)));
        const Vec3 from = c + offset - want * 220.0f;
        bool a = false, b = false;
        const Vec3 q = quick.avoidObstacles(from, want, 200.0f, 17.0f, 2.5f, a);
        const Vec3 r = plain.avoidObstacles(from, want, 200.0f, 17.0f, 2.5f, b);
        EXPECT_EQ(a, b) << c.x << ", " << c.z << " heading " << heading;
        EXPECT_EQ(q, r) << c.x << ", " << c.z << " heading " << heading;
        bent += b;
      }
    // A run past its side frame by frame, a few metres at a time, as the autopilot asks.
    const Vec3 want = glm::normalize(Vec3(0.3f, 0.02f, 1.0f));
    for (int frame = 0; frame < 150; ++frame) {
      const Vec3 from = c + Vec3(half.x + 9.0f, 0, 0) - want * (400.0f - 4.0f * static_cast<float>(frame));
      bool a = false, b = false;
      const Vec3 q = quick.avoidObstacles(from, want, 240.0f, 17.0f, 2.5f, a);
      const Vec3 r = plain.avoidObstacles(from, want, 240.0f, 17.0f, 2.5f, b);
      EXPECT_EQ(a, b) << c.x << ", " << c.z << " frame " << frame;
      EXPECT_EQ(q, r) << c.x << ", " << c.z << " frame " << frame;
      bent += b;
    }
    return bent;
  }
};

class AutopilotGroundLevel : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = std::make_unique<testkit::TempDir>();
    s_run = std::make_unique<testkit::GameRun>(s_dir->path());
    s_run->boot();
    s_run->world.loadScene("LEVEL 10");
    s_run->world.advance(0.05);
  }
  static void TearDownTestSuite() {
    s_run.reset();
    s_dir.reset();
  }
  eng::World& world() { return s_run->world; }
  const eng::Transform& plane() {
    eng::GameObject* go = world().findWithTag("Player");
    EXPECT_NE(go, nullptr);
    return go->transform();
  }
  // The static solids other than the ground: houses, bridges, masts, mines.
  std::vector<eng::Aabb> solids() {
    std::vector<eng::Aabb> out;
    for (const eng::Collider* c : world().findObjectsOfType<eng::Collider>())
      if (isSolidBox(*c)) out.push_back(c->bounds());
    return out;
  }

  static std::unique_ptr<testkit::TempDir> s_dir;
  static std::unique_ptr<testkit::GameRun> s_run;
};
std::unique_ptr<testkit::TempDir> AutopilotGroundLevel::s_dir;
std::unique_ptr<testkit::GameRun> AutopilotGroundLevel::s_run;

TEST_F(AutopilotGroundLevel, TheMapMeetsWhatARayFromAboveMeets) {
  eng::World& w = world();
  auto& physics = w.subsystem<eng::PhysicsWorld>();
  const eng::Transform& self = plane();

  GroundMap map;
  map.build(w, self);
  EXPECT_GE(map.triangles(), 30000);  // the terrain's cells, two triangles each

  // A grid over the whole map at an odd step (off the cells' corners), and the middle and a
  // corner of every other static solid.
  std::vector<Vec2> points;
  for (float x = -5590.0f; x < 5600.0f; x += 97.3f)
    for (float z = -5590.0f; z < 5600.0f; z += 101.7f) points.push_back({x, z});
  const std::vector<eng::Aabb> boxes = solids();
  ASSERT_GT(boxes.size(), 50u);
  for (const eng::Aabb& b : boxes) {
    points.push_back({b.center().x, b.center().z});
    points.push_back({b.min.x + 0.2f, b.max.z - 0.2f});
  }

  Hazards hazards(physics, self);
  hazards.collectGround(w);
  int byMap = 0, byRay = 0;
  for (const Vec2& p : points) {
    eng::RaycastHit hit;
    const bool hitSomething = rayDown(physics, self, p.x, p.y, hit);
    if (hitSomething && (hit.collider->attachedRigidbody() || hit.collider->movable())) continue;  // a car
    float bottom = 0, top = 0;
    // Bullet's ray against a box or a sphere converges to within a few centimetres, from
    // wherever it starts; the terrain's triangles are met exactly.
    float tolerance = 0.01f;
    if (map.otherSolids(p.x, p.y, bottom, top)) {
      ++byRay;
      tolerance = 0.05f;
    } else {
      ++byMap;
      const bool terrain = hitSomething && dynamic_cast<const eng::MeshCollider*>(hit.collider);
      ASSERT_TRUE(!hitSomething || terrain) << "a solid outside every footprint at " << p.x << ", " << p.y;
    }
    EXPECT_NEAR(hazards.groundHeight(p.x, p.y), hitSomething ? hit.point.y : -100.0f, tolerance) << p.x << ", " << p.y;
  }
  EXPECT_GT(byRay, static_cast<int>(boxes.size()));  // every solid's middle and corner at least
  EXPECT_GT(byMap, 10 * byRay);                      // open ground is most of the map
}

TEST_F(AutopilotGroundLevel, HeightGridsReadFromTheirHeightsGiveTheirTrianglesHeights) {
  Twins t(world(), plane());
  std::vector<Vec2> points;
  // Off the cells' corners, then on them and on their sides exactly (where two triangles, two
  // cells or two chunks meet), past the map's edge, and on and round every other solid.
  for (float x = -5590.0f; x < 5600.0f; x += 97.3f)
    for (float z = -5590.0f; z < 5600.0f; z += 101.7f) points.push_back({x, z});
  for (float x = -5600.0f; x <= 5600.0f; x += 40.0f)
    for (float z = -5600.0f; z <= 5600.0f; z += 280.0f) points.push_back({x, z});
  for (float d = -5700.0f; d <= 5700.0f; d += 123.0f) {
    points.push_back({d, 5600.05f});
    points.push_back({-5600.0f, d});
    points.push_back({d, d});  // the diagonals the even cells are split along
  }
  for (const eng::Aabb& b : solids())
    for (const Vec2 f : {Vec2(0.5f), Vec2(0.0f), Vec2(1.0f), Vec2(0.2f, 0.9f), Vec2(-0.05f, 0.5f)})
      points.push_back({b.min.x + f.x * (b.max.x - b.min.x), b.min.z + f.y * (b.max.z - b.min.z)});
  t.compareHeights(points);
}

TEST_F(AutopilotGroundLevel, QuickClimbAndAvoidanceAnswerAsThePlainOnes) {
  Twins t(world(), plane());
  int over = 0, bent = 0;
  // Across the map at heights from skimming the ground to far above it.
  for (float x = -5000.0f; x <= 5000.0f; x += 1250.0f)
    for (float z = -5000.0f; z <= 5000.0f; z += 1250.0f)
      for (float above : {8.0f, 50.0f, 160.0f, 700.0f}) {
        const Vec3 from{x, t.plain.groundHeight(x, z) + above, z};
        over += t.compareClimbs(from, 230.0f, 4.0f);
        over += t.compareClimbs(from, 60.0f, 1.2f);
      }
  // Low over roofs, decks, masts and mines, and round them.
  const std::vector<eng::Aabb> boxes = solids();
  for (size_t i = 0; i < boxes.size(); i += 3) {
    const eng::Aabb& b = boxes[i];
    over += t.compareClimbs({b.center().x, b.max.y + 12.0f, b.center().z}, 200.0f, 3.0f);
    bent += t.compareAvoidance(b);
  }
  EXPECT_GT(over, 500);  // the ground did ask for climbs
  EXPECT_GT(bent, 20);   // and some paths were bent
}

// A small world with what level 10 lacks: a grid on a moved object, a grid on a turned one (read
// as its triangles both ways), a plain triangle mesh, boxes on them, and the plane's own box.
TEST(AutopilotGroundShapes, HeightsClimbsAndCeilingsMatchThePlainWay) {
  eng::World w;
  const auto hills = [](int columns, int rows, float cell, float lift) {
    auto g = std::make_shared<eng::HeightGrid>();
    g->columns = columns;
    g->rows = rows;
    g->cell = cell;
    g->corner = {-0.5f * cell * static_cast<float>(columns), 0, -0.5f * cell * static_cast<float>(rows)};
    for (int j = 0; j <= rows; ++j)
      for (int i = 0; i <= columns; ++i)
        g->heights.push_back(lift + 30.0f * std::sin(0.7f * static_cast<float>(i)) +
                             22.0f * std::cos(1.1f * static_cast<float>(j)) + 3.3f * static_cast<float>(i * j % 4));
    return g;
  };
  auto* moved = w.createObject("Moved grid");
  moved->transform().setPosition({123.37f, 4.5f, -61.1f});
  moved->addComponent<eng::MeshCollider>()->setHeightGrid(hills(12, 9, 17.0f, 10.0f));
  auto* turned = w.createObject("Turned grid");
  turned->transform().setPosition({-140.0f, 0.0f, 30.0f});
  turned->transform().setRotation(eng::math::euler(0, 30, 0));
  turned->addComponent<eng::MeshCollider>()->setHeightGrid(hills(8, 8, 12.0f, 40.0f));
  auto* ramp = w.createObject("Ramp");
  ramp->transform().setPosition({40.0f, 20.0f, 120.0f});
  ramp->transform().setLocalScale({2.0f, 1.0f, 1.5f});
  ramp->addComponent<eng::MeshCollider>()->setMesh({{-30, 0, -20}, {30, 0, -20}, {30, 45, 20}, {-30, 45, 20}},
                                                   {0, 1, 2, 0, 2, 3});
  const auto box = [&](const char* name, const Vec3& at, const Vec3& size) {
    auto* go = w.createObject(name);
    go->transform().setPosition(at);
    go->addComponent<eng::BoxCollider>()->setSize(size);
    return go;
  };
  box("House", {150.0f, 40.0f, -50.0f}, {20, 30, 14});
  box("Deck", {60.0f, 70.0f, 60.0f}, {160, 2, 12});
  box("Mast", {-100.0f, 90.0f, 10.0f}, {3, 180, 3});
  auto* self = w.createObject("Plane");
  self->setTag("Player");
  self->transform().setPosition({120.0f, 80.0f, -60.0f});
  box("Wing", {120.0f, 80.0f, -60.0f}, {14, 2, 4})->transform().setParent(&self->transform());
  w.tick(eng::Time::kFixedDeltaTime);

  Twins t(w, self->transform());
  std::vector<Vec2> points;
  for (float x = -260.0f; x <= 260.0f; x += 1.37f)
    for (float z = -220.0f; z <= 220.0f; z += 3.1f) points.push_back({x, z});
  // The moved grid's corners and sides exactly.
  for (int i = 0; i <= 12; ++i)
    for (int j = 0; j <= 18; ++j)
      points.push_back(
          {123.37f - 102.0f + 17.0f * static_cast<float>(i), -61.1f - 76.5f + 8.5f * static_cast<float>(j)});
  t.compareHeights(points);
  int over = 0;
  for (float x = -240.0f; x <= 240.0f; x += 20.0f)
    for (float z = -200.0f; z <= 200.0f; z += 20.0f)
      for (float y : {30.0f, 75.0f, 110.0f, 400.0f}) over += t.compareClimbs({x, y, z}, 90.0f, 2.0f);
  EXPECT_GT(over, 500);
}

}  // namespace
