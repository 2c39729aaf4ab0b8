// A mesh collider given a height grid is the same surface as the mesh of the grid's cells: rays,
// sphere casts, a box landing on it and a sensor driven into it meet it where and when they meet
// the mesh.
#include <cmath>
#include <memory>

#include "physics_fixture.h"

namespace physics_test {
namespace {

constexpr int kColumns = 6, kRows = 5;
constexpr float kCell = 10.0f;
const Vec3 kOrigin{-30, 5, 20};

std::shared_ptr<eng::HeightGrid> hills() {
  auto g = std::make_shared<eng::HeightGrid>();
  g->columns = kColumns;
  g->rows = kRows;
  g->cell = kCell;
  g->corner = {2, 0, -3};
  for (int j = 0; j <= kRows; ++j)
    for (int i = 0; i <= kColumns; ++i)
      g->heights.push_back(3.0f * std::sin(0.9f * static_cast<float>(i)) +
                           2.0f * std::cos(1.3f * static_cast<float>(j)) + 0.7f * static_cast<float>(i * j % 3));
  return g;
}

// The cells' triangles as a landscape lays them out: even cells split from (i, j) to
// (i+1, j+1), odd ones from (i+1, j) to (i, j+1).
void meshOf(const eng::HeightGrid& g, eng::MeshCollider& c) {
  std::vector<Vec3> pos;
  std::vector<std::uint32_t> idx;
  for (int j = 0; j <= g.rows; ++j)
    for (int i = 0; i <= g.columns; ++i) pos.push_back(g.point(i, j));
  auto at = [&](int i, int j) { return static_cast<std::uint32_t>(j * (g.columns + 1) + i); };
  for (int j = 0; j < g.rows; ++j)
    for (int i = 0; i < g.columns; ++i) {
      const auto a = at(i, j), b = at(i + 1, j), c2 = at(i + 1, j + 1), d = at(i, j + 1);
      if (((i + j) & 1) == 0)
        idx.insert(idx.end(), {a, b, c2, a, c2, d});
      else
        idx.insert(idx.end(), {a, b, d, b, c2, d});
    }
  c.setMesh(std::move(pos), std::move(idx));
}

// A world with the ground as a mesh, or as a grid.
struct Twin {
  eng::World world;
  eng::MeshCollider* ground = nullptr;
  explicit Twin(bool grid) { ground = addGround(world, grid, 0); }
  static eng::MeshCollider* addGround(eng::World& world, bool grid, int layer) {
    auto* go = world.createObject("Ground");
    go->setLayer(layer);
    go->transform().setPosition(kOrigin);
    auto* ground = go->addComponent<eng::MeshCollider>();
    if (grid)
      ground->setHeightGrid(hills());
    else
      meshOf(*hills(), *ground);
    return ground;
  }
  eng::PhysicsWorld& physics() { return world.subsystem<eng::PhysicsWorld>(); }
};

struct Ray {
  Vec3 origin;
  Vec3 direction;
};

TEST(HeightGridTest, RaysAndSphereCastsMeetTheGridWhereTheyMeetItsMesh) {
  // One world (only one exists at a time), the two grounds in the same place on two layers.
  eng::World world;
  struct Side {
    eng::MeshCollider* ground;
    eng::LayerMask mask;
  };
  const Side mesh{Twin::addGround(world, false, 1), eng::layerBit(1)};
  const Side grid{Twin::addGround(world, true, 2), eng::layerBit(2)};
  eng::PhysicsWorld& physics = world.subsystem<eng::PhysicsWorld>();
  std::vector<Ray> rays;
  // Straight down over every part of every cell (off the cells' edges and diagonals, where two
  // triangles meet and either may answer), and slanting and level rays across the hills.
  for (int i = 0; i < 23; ++i)
    for (int j = 0; j < 17; ++j)
      rays.push_back({{kOrigin.x - 1 + 0.613f + 2.71f * static_cast<float>(i), 40,
                       kOrigin.z - 1 + 0.377f + 3.13f * static_cast<float>(j)},
                      {0, -1, 0}});
  for (float a = 0; a < 6.28f; a += 0.4f) {
    rays.push_back({{0, 30, 45}, {std::cos(a), -0.6f, std::sin(a)}});
    rays.push_back({{-40 + 5 * a, 7, 10}, {0.3f, 0, 1}});
    // Shallow ones over many cells, ending at a cell's edge or far along (the walk stops at the
    // first cell holding a hit).
    rays.push_back({{-25 + 2.9f * a, 18, 30}, {std::cos(a), -0.12f, std::sin(a)}});
    rays.push_back({{1.5f * a, 25, 50}, {0.7f * std::sin(a), -0.25f, 0.7f}});
  }
  int hits = 0;
  for (const Ray& r : rays) {
    SCOPED_TRACE(testing::Message() << "ray from " << r.origin.x << "," << r.origin.y << "," << r.origin.z);
    eng::RaycastHit a, b;
    const bool ha = physics.raycast(r.origin, r.direction, 200, a, mesh.mask);
    const bool hb = physics.raycast(r.origin, r.direction, 200, b, grid.mask);
    ASSERT_EQ(ha, hb);
    if (!ha) continue;
    ++hits;
    EXPECT_NEAR(a.distance, b.distance, 2e-3f);
    EXPECT_NEAR(glm::length(a.point - b.point), 0.0f, 2e-3f);
    EXPECT_NEAR(glm::dot(a.normal, b.normal), 1.0f, 1e-4f);
    EXPECT_EQ(b.collider, grid.ground);

    const bool sa = physics.sphereCast(r.origin, 0.8f, r.direction, 200, a, mesh.mask);
    const bool sb = physics.sphereCast(r.origin, 0.8f, r.direction, 200, b, grid.mask);
    ASSERT_EQ(sa, sb);
    if (sa) {
      EXPECT_NEAR(a.distance, b.distance, 2e-3f);
    }
  }
  EXPECT_GT(hits, 300);
  // Readers of the grid's triangles (the autopilot's ground map) get the very mesh.
  ASSERT_NE(grid.ground->mesh(), nullptr);
  EXPECT_EQ(grid.ground->mesh()->positions(), mesh.ground->mesh()->positions());
  EXPECT_EQ(grid.ground->mesh()->indices(), mesh.ground->mesh()->indices());
  // The same box around it.
  const eng::Aabb ba = mesh.ground->bounds(), bb = grid.ground->bounds();
  EXPECT_NEAR(glm::length(ba.min - bb.min), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::length(ba.max - bb.max), 0.0f, 1e-3f);
}

// Records where its body stood when it first touched anything.
struct Touch {
  int step = -1;
  Vec3 at{0.0f};
  Vec3 normal{0.0f};
};
struct FirstTouch : eng::Component {
  Touch touch;
  void onCollisionEnter(const eng::Collision& c) override {
    if (touch.step >= 0) return;
    touch = {static_cast<int>(world().time().fixedTicks), transform().position(),
             c.contactCount() > 0 ? c.contacts[0].normal : Vec3(0.0f)};
  }
};

struct Landing {
  std::vector<Touch> crates;
  std::vector<std::string> sensed;
};

// Crates dropped on slopes, and a kinematic sensor pushed down into a cell's far corner.
Landing drop(bool grid) {
  Twin t(grid);
  std::vector<FirstTouch*> crates;
  for (const Vec3& p : {Vec3{-2, 20, 41}, Vec3{13.3f, 22, 28.1f}, Vec3{-17, 25, 58}}) {
    auto* crate = t.world.createObject("Crate");
    crate->transform().setPosition(p);
    crate->addComponent<eng::BoxCollider>()->setSize({1, 1, 1});
    crate->addComponent<eng::Rigidbody>()->setMass(5);
    crates.push_back(crate->addComponent<FirstTouch>());
  }
  auto* sensor = t.world.createObject("Sensor");
  sensor->transform().setPosition({19, 14, 60});
  auto* sc = sensor->addComponent<eng::SphereCollider>();
  sc->setRadius(0.5f);
  sc->setTrigger(true);
  sensor->addComponent<eng::Rigidbody>()->setKinematic(true);
  sensor->addComponent<Mover>()->step = {0, -0.1f, 0};
  auto* sensorLog = sensor->addComponent<Recorder>();
  for (int i = 0; i < 150; ++i) t.world.tick(eng::Time::kFixedDeltaTime);
  Landing out;
  for (FirstTouch* c : crates) out.crates.push_back(c->touch);
  out.sensed = sensorLog->log;
  return out;
}

TEST(HeightGridTest, BodiesTouchDownOnItAndSensorsMeetItInTheSameStep) {
  const Landing mesh = drop(false), grid = drop(true);
  for (size_t i = 0; i < mesh.crates.size(); ++i) {
    SCOPED_TRACE(i);
    const Touch &a = mesh.crates[i], &b = grid.crates[i];
    ASSERT_GT(a.step, 0);
    EXPECT_EQ(b.step, a.step);
    EXPECT_NEAR(glm::length(b.at - a.at), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(b.normal, a.normal), 1.0f, 1e-4f);
  }
  ASSERT_FALSE(mesh.sensed.empty());
  EXPECT_EQ(grid.sensed, mesh.sensed);
}

// A plane's riding sensor swept over a ridge: one row of grid points standing kRidge above flat
// ground. Paths of several heights and speeds, each flown with the sweep's grid shortcut (paths
// wholly above the cells under them are not cast) and without: the sensor hears the same. The
// wide flat sensors (a kill box spanning the wings) pass within their reach of the crest but
// above it by less than a metre, level and rolling a degree a step. Some paths sink towards the
// ridge as they go, and some bodies carry a long wing, so that the body reaches far wider than
// its sensor does.
constexpr float kRidge = 10.0f;
struct RidgePath {
  float height;  // of the sensor's centre above the flat ground
  float speed;   // m/s, along +x across the ridge (and a little along z)
  Vec3 sensor{1, 1, 1};
  bool roll = false;
  float sink = 0;  // m/s downwards
  float wing = 0;  // span of a solid wing on the body; none if 0
};
class RidgeSweepTest : public ::testing::TestWithParam<RidgePath> {};

std::vector<std::string> flyOverRidge(const RidgePath& path, bool shortcut) {
  eng::World world;
  world.subsystem<eng::PhysicsWorld>().setSweepShortcut(shortcut);
  auto g = std::make_shared<eng::HeightGrid>();
  g->columns = 8;
  g->rows = 4;
  g->cell = kCell;
  g->corner = {-40, 0, -20};
  for (int j = 0; j <= g->rows; ++j)
    for (int i = 0; i <= g->columns; ++i) g->heights.push_back(i == 4 ? kRidge : 0.0f);
  auto* ground = world.createObject("Ground");
  ground->addComponent<eng::MeshCollider>()->setHeightGrid(g);
  auto* plane = world.createObject("Plane");
  plane->transform().setPosition({-35, path.height, -3});
  auto* rb = plane->addComponent<eng::Rigidbody>();
  rb->setUseGravity(false);
  rb->setCollisionDetection(eng::CollisionDetection::Continuous);
  auto* hull = world.createObject("Hull", &plane->transform());
  hull->addComponent<eng::BoxCollider>()->setSize({2, 0.5f, 2});
  auto* sensor = world.createObject("Sensor", &plane->transform());
  auto* box = sensor->addComponent<eng::BoxCollider>();
  box->setSize(path.sensor);
  box->setTrigger(true);
  if (path.wing > 0) {
    auto* wing = world.createObject("Wing", &plane->transform());
    wing->transform().setLocalPosition({0, 0.5f, 0});
    wing->addComponent<eng::BoxCollider>()->setSize({1, 0.2f, path.wing});
  }
  auto* log = plane->addComponent<Recorder>();
  auto* drive = plane->addComponent<VelocityDriver>();
  drive->velocity = {path.speed, -path.sink, 0.05f * path.speed};
  drive->turn = path.roll;
  const int steps = static_cast<int>(70.0f / (path.speed * eng::Time::kFixedDeltaTime));
  for (int i = 0; i < steps; ++i) world.tick(eng::Time::kFixedDeltaTime);
  return log->log;
}

TEST_P(RidgeSweepTest, TheShortcutHearsWhatTheFullSweepHears) {
  const std::vector<std::string> plain = flyOverRidge(GetParam(), false);
  const std::vector<std::string> fast = flyOverRidge(GetParam(), true);
  EXPECT_EQ(fast, plain);
  // Above the crest by more than the sensor's half height nothing is met; lower, the crest is
  // met even when no step ends over it.
  if (GetParam().roll || GetParam().sink > 0) return;
  const bool meets = GetParam().height < kRidge + 0.5f * GetParam().sensor.y;
  EXPECT_EQ(!plain.empty(), meets) << ::testing::PrintToString(plain);
}

INSTANTIATE_TEST_SUITE_P(Paths, RidgeSweepTest,
                         ::testing::Values(RidgePath{30.0f, 139.0f}, RidgePath{11.5f, 139.0f}, RidgePath{10.6f, 278.0f},
                                           RidgePath{10.2f, 139.0f}, RidgePath{10.2f, 278.0f}, RidgePath{9.0f, 278.0f},
                                           RidgePath{4.0f, 139.0f}, RidgePath{0.8f, 60.0f},
                                           RidgePath{kRidge + 1.6f, 139.0f, {14, 3, 16}},
                                           RidgePath{kRidge + 1.45f, 139.0f, {14, 3, 16}},
                                           RidgePath{kRidge + 2.2f, 60.0f, {14, 3, 16}, true},
                                           RidgePath{kRidge + 1.7f, 278.0f, {14, 3, 16}, true},
                                           RidgePath{2.0f, 60.0f, {14, 3, 16}},
                                           RidgePath{kRidge + 6.0f, 139.0f, {1, 1, 1}, false, 12.0f},
                                           RidgePath{kRidge + 4.0f, 278.0f, {14, 3, 16}, true, 20.0f},
                                           RidgePath{kRidge + 9.0f, 60.0f, {2, 1, 2}, false, 7.0f},
                                           RidgePath{kRidge + 1.2f, 139.0f, {1, 1, 1}, false, 0.0f, 24.0f},
                                           RidgePath{kRidge + 2.5f, 278.0f, {1, 1, 1}, true, 3.0f, 30.0f},
                                           RidgePath{30.0f, 139.0f, {1, 1, 1}, false, 0.0f, 40.0f}));

TEST(HeightGridTest, AGridWhoseHeightsDoNotFillItIsIgnored) {
  eng::World world;
  auto* c = world.createObject("Ground")->addComponent<eng::MeshCollider>();
  auto g = hills();
  g->heights.pop_back();
  c->setHeightGrid(g);
  EXPECT_EQ(c->heightGrid(), nullptr);
  EXPECT_FALSE(world.subsystem<eng::PhysicsWorld>().raycast({0, 40, 45}, {0, -1, 0}, 100));
}

}  // namespace
}  // namespace physics_test
