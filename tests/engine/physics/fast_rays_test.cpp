// Rays meet the scenery through columns kept over the static solids; every ray must still give
// bit for bit what Bullet's own broadphase walk gives (setFastRays(false)), over ground grids,
// roofs, bridge decks, gaps between buildings, column and grid edges, bodies and movable
// colliders, objects sharing a surface (a nearest hit two objects give), and after each way the
// static scenery can change.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>

#include "engine/physics/scenery_grid.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

constexpr int kCells = 16;
constexpr float kCell = 20.0f;

// Rolling ground, kCells x kCells cells of kCell metres, its corner at (x, 0, z).
std::shared_ptr<eng::HeightGrid> ground(float x, float z) {
  auto g = std::make_shared<eng::HeightGrid>();
  g->columns = g->rows = kCells;
  g->cell = kCell;
  g->corner = {x, 0, z};
  for (int j = 0; j <= kCells; ++j)
    for (int i = 0; i <= kCells; ++i)
      g->heights.push_back(4.0f * std::sin(0.7f * static_cast<float>(i) + x) +
                           3.0f * std::cos(0.45f * static_cast<float>(j) + z));
  return g;
}

struct Ray {
  Vec3 origin;
  Vec3 direction;
  float length;
  eng::LayerMask mask = eng::kAllLayers;
};

// Everything a hit says, for comparing bit for bit.
struct Seen {
  bool hit = false;
  eng::RaycastHit at;
  bool operator==(const Seen& o) const {
    return hit == o.hit && (!hit || (std::memcmp(&at.point, &o.at.point, sizeof at.point) == 0 &&
                                     std::memcmp(&at.normal, &o.at.normal, sizeof at.normal) == 0 &&
                                     std::memcmp(&at.distance, &o.at.distance, sizeof at.distance) == 0 &&
                                     at.collider == o.at.collider && at.rigidbody == o.at.rigidbody));
  }
};

class FastRaysTest : public PhysicsTest {
 protected:
  void SetUp() override {
    // Two ground grids side by side (their shared edge at x = 0), a town of boxes, a bridge deck
    // on piers over a gap, a roof made of a triangle mesh, two boxes sharing a top face, a car
    // (kinematic) and a crate (dynamic) on the ground, a movable sign, a trigger, and a sea floor
    // far wider than the rest.
    for (float x : {-kCells * kCell, 0.0f}) {
      auto* g = world.createObject("Ground");
      g->transform().setPosition({0, 0, -160});
      g->addComponent<eng::MeshCollider>()->setHeightGrid(ground(x, 0));
    }
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 4; ++j)
        box("House", {-130.0f + 47.0f * static_cast<float>(i), 8.0f + 3.0f * static_cast<float>(j), -90.0f + 55.0f * j},
            {14, 16 + 6.0f * static_cast<float>((i + j) % 3), 12});
    box("Deck", {40, 22, 60}, {12, 1, 90});
    box("Pier", {40, 10, 40}, {3, 22, 3});
    box("Pier", {40, 10, 80}, {3, 22, 3});
    box("TwinA", {-60, 30, 100}, {8, 4, 8});
    box("TwinB", {-60, 30, 100}, {8, 4, 8});   // the same box twice: every hit on it is shared
    box("Beside", {-52, 30, 100}, {8, 4, 8});  // a top face level with the twins'
    auto* roof = world.createObject("Roof");
    roof->transform().setPosition({90, 30, -40});
    roof->addComponent<eng::MeshCollider>()->setMesh(
        {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}, {0, 8, 0}}, {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4});
    auto* car = box("Car", {-20, 14, 20}, {2, 1.5f, 4});
    body(car, 1, false, true);
    car->addComponent<Mover>()->step = {0.7f, 0, 0.3f};
    auto* crate = box("Crate", {25, 30, -20}, {2, 2, 2});
    body(crate, 5, true);
    sign = box("Sign", {-100, 40, -30}, {6, 6, 1});
    sign->getComponent<eng::BoxCollider>()->setMovable(true);
    box("Zone", {0, 20, 0}, {300, 60, 300}, true);
    box("SeaFloor", {0, -50, 0}, {20000, 2, 20000});
    steps(3);
  }

  std::vector<Ray> rays() const {
    std::vector<Ray> out;
    // Straight down over a lattice (off and on the columns' edges, the grids' shared edge, box
    // faces), from high and from just above the roofs.
    for (int i = -16; i <= 16; ++i)
      for (int j = -12; j <= 12; ++j) {
        const float x = 9.37f * static_cast<float>(i), z = 11.1f * static_cast<float>(j);
        out.push_back({{x, 300, z}, {0, -1, 0}, 2000});
        out.push_back({{x + 0.41f, 33, z - 0.29f}, {0, -1, 0}, 100});
      }
    for (float x : {0.0f, -64.0f, 64.0f, -123.0f, -116.0f, 40.0f - 6.0f, 40.0f + 6.0f, -56.0f, -64.0f})
      for (float z : {0.0f, 15.0f, 60.0f, 100.0f, 104.0f, -60.0f}) out.push_back({{x, 200, z}, {0, -1, 0}, 1000});
    // The sun's slant from high up, long and short, and level rays between the houses and under
    // the deck.
    for (float a = 0; a < 6.28f; a += 0.29f) {
      out.push_back({{60 * std::cos(a), 250, 60 * std::sin(a)}, {0.3f * std::cos(3 * a), -1, 0.25f}, 700});
      out.push_back({{-90 + 9 * a, 45, -80 + 7 * a}, {std::cos(a), -0.2f, std::sin(a)}, 400});
      out.push_back({{-140, 12 + a, -110 + 30 * a}, {1, 0, 0.05f * std::sin(a)}, 320});
      out.push_back({{40 + std::sin(a), 15, -20}, {0.01f * std::cos(a), 0, 1}, 150});
      out.push_back({{-60 + 3 * std::cos(a), 40, 100 + 3 * std::sin(a)}, {0, -1, 0}, 50});
      out.push_back({{-60, 31, 100}, {std::cos(a), 0.02f, std::sin(a)}, 60});  // from inside the twins
    }
    // Axis-parallel and very long rays across the whole place; layer-masked ones.
    out.push_back({{-300, 20, 1}, {1, 0, 0}, 1e6f});
    out.push_back({{1, 20, -300}, {0, 0, 1}, 1e6f});
    out.push_back({{-300, 80, -300}, {1, -0.15f, 1}, 5000});
    for (float x = -140; x < 140; x += 13.7f) out.push_back({{x, 300, 7}, {0, -1, 0}, 1000, ~eng::layerBit(3)});
    return out;
  }

  Seen cast(const Ray& r, bool fast) {
    physics().setFastRays(fast);
    Seen s;
    s.hit = physics().raycast(r.origin, r.direction, r.length, s.at, r.mask);
    physics().setFastRays(true);
    return s;
  }

  // Every ray both ways; how many hit.
  int expectSame() {
    int hits = 0;
    for (const Ray& r : rays()) {
      const Seen plain = cast(r, false), fast = cast(r, true);
      EXPECT_TRUE(plain == fast) << "ray from " << r.origin.x << "," << r.origin.y << "," << r.origin.z << " along "
                                 << r.direction.x << "," << r.direction.y << "," << r.direction.z;
      hits += plain.hit;
    }
    return hits;
  }
  eng::GameObject* sign = nullptr;
};

TEST_F(FastRaysTest, EveryRayMeetsWhatBulletsWalkMeetsAsBodiesMove) {
  const eng::PhysicsStats& stats = physics().stats();
  const std::int64_t rays = stats.rays, walked = stats.raysWalked;
  EXPECT_GT(expectSame(), 1500);
  // Half the rays went to Bullet's walk (fast rays off); of the others, only those whose nearest
  // hit two objects share (the twin boxes, level tops beside them).
  const std::int64_t cast = stats.rays - rays, shared = stats.raysWalked - walked - cast / 2;
  EXPECT_GT(shared, 5);
  EXPECT_LT(shared, 60);
  for (int i = 0; i < 4; ++i) {
    sign->transform().setPosition(sign->transform().position() + Vec3(9, 0, 4));
    steps(7);  // the car drives, the crate falls onto the ground, the sign is followed
    expectSame();
  }
}

// Every object Bullet's broadphase walk hands a ray (it asks whether each is wanted) is one the
// columns' box test lets through, and no other: bodies included, whose shapes move on after
// their boxes were worked out in a step.
struct Visited : btCollisionWorld::RayResultCallback {
  mutable std::vector<const btBroadphaseProxy*> proxies;
  bool needsCollision(btBroadphaseProxy* p) const override {
    proxies.push_back(p);
    return false;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult&, bool) override { return 1; }
};
struct AllProxies : btBroadphaseAabbCallback {
  std::vector<const btBroadphaseProxy*> proxies;
  bool process(const btBroadphaseProxy* p) override {
    proxies.push_back(p);
    return true;
  }
};

TEST_F(FastRaysTest, TheBoxTestPassesWhatBulletsWalkVisits) {
  AllProxies all;
  physics().bullet().getBroadphase()->aabbTest(btVector3(-1e9f, -1e9f, -1e9f), btVector3(1e9f, 1e9f, 1e9f), all);
  ASSERT_GT(all.proxies.size(), 30u);
  for (int round = 0; round < 3; ++round) {
    int visits = 0;
    // Down past the moving bodies' boxes, inside and just outside the room their tree boxes keep
    // ahead of them.
    std::vector<Ray> table = rays();
    for (const btBroadphaseProxy* p : all.proxies) {
      if (static_cast<const btCollisionObject*>(p->m_clientObject)->isStaticObject()) continue;
      for (float d : {-1.5f, -0.6f, -0.1f, 0.1f, 0.6f, 1.5f}) {
        const Vec3 lo = eng::phys::toGlm(p->m_aabbMin) - Vec3(d), hi = eng::phys::toGlm(p->m_aabbMax) + Vec3(d);
        for (const Vec3& at : {Vec3(lo.x, 0, lo.z), Vec3(hi.x, 0, hi.z), Vec3(lo.x, 0, hi.z), Vec3(hi.x, 0, lo.z)})
          table.push_back({{at.x, hi.y + 5, at.z}, {0, -1, 0}, 50});
        table.push_back({{lo.x - 20, hi.y, (lo.z + hi.z) / 2}, {1, 0, 0}, 50});
      }
    }
    for (const Ray& r : table) {
      const btVector3 from = eng::phys::toBt(r.origin);
      const btVector3 to = eng::phys::toBt(r.origin + glm::normalize(r.direction) * std::min(r.length, 1e6f));
      Visited bullet;
      physics().bullet().rayTest(from, to, bullet);
      const eng::phys::RayBoxTest test(from, to);
      for (const btBroadphaseProxy* p : all.proxies) {
        const bool visited = std::find(bullet.proxies.begin(), bullet.proxies.end(), p) != bullet.proxies.end();
        ASSERT_EQ(test.meets(p), visited) << "ray from " << r.origin.x << "," << r.origin.y << "," << r.origin.z;
        visits += visited;
      }
    }
    EXPECT_GT(visits, 3000);
    steps(5);  // bodies on the move
  }
}

enum class Change { Moved, Appeared, Destroyed, Disabled, Hidden, Reshaped, MadeTrigger, Layer, MadeMovable };

struct ChangeCase {
  const char* name;
  Change change;
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class FastRaysChangeTest : public FastRaysTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(FastRaysChangeTest, TheScenerysChangeIsMetAtOnce) {
  expectSame();  // the columns are laid out
  // A shed the lattice's rays pass over, changed the way the case says.
  const Ray over{{-19, 300, 0.5f}, {0, -1, 0}, 1000, ~eng::layerBit(3)};
  eng::GameObject* shed = nullptr;
  auto build = [&] {
    shed = box("Shed", {-19, 10, 0}, {10, 20, 10});
    steps(1);
  };
  if (GetParam().change != Change::Appeared) {
    build();
    expectSame();
  }
  const Seen before = cast(over, false);
  auto* c = shed ? shed->getComponent<eng::BoxCollider>() : nullptr;
  switch (GetParam().change) {
    case Change::Appeared:
      build();
      break;
    case Change::Moved:
      shed->transform().setPosition({37, 12, 33});
      c->syncTransform();
      break;
    case Change::Destroyed:
      world.destroy(shed);
      steps(1);  // freed at the end of the frame
      break;
    case Change::Disabled:
      c->setEnabled(false);
      break;
    case Change::Hidden:
      shed->setActive(false);
      break;
    case Change::Reshaped:
      c->setSize({10, 40, 10});
      c->syncTransform();
      break;
    case Change::MadeTrigger:
      c->setTrigger(true);
      break;
    case Change::Layer:
      shed->setLayer(3);  // the masked rays pass through it now
      break;
    case Change::MadeMovable:
      c->setMovable(true);
      shed->transform().setPosition({37, 12, 33});
      steps(1);
      break;
  }
  expectSame();
  EXPECT_FALSE(before == cast(over, false));  // the change is one the rays see
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FastRaysChangeTest,
    ::testing::Values(ChangeCase{"Moved", Change::Moved}, ChangeCase{"Appeared", Change::Appeared},
                      ChangeCase{"Destroyed", Change::Destroyed}, ChangeCase{"Disabled", Change::Disabled},
                      ChangeCase{"Hidden", Change::Hidden}, ChangeCase{"Reshaped", Change::Reshaped},
                      ChangeCase{"MadeTrigger", Change::MadeTrigger}, ChangeCase{"Layer", Change::Layer},
                      ChangeCase{"MadeMovable", Change::MadeMovable}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace physics_test
