// Ray casts, sphere casts and sphere overlaps: what the autopilot and cameras look with.
#include "engine/physics/bullet_util.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

class QueryTest : public PhysicsTest {
 protected:
  void SetUp() override {
    wall = box("Wall", {0, 0, 10}, {4, 4, 2});
    gate = box("Gate", {0, 0, 5}, {4, 4, 0.5f}, true);
  }
  eng::GameObject* wall = nullptr;
  eng::GameObject* gate = nullptr;
};

TEST_F(QueryTest, RaycastHitsStaticBoxSkippingTriggers) {
  eng::RaycastHit hit;
  ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 2}, 100, hit));
  EXPECT_EQ(hit.collider, wall->getComponent<eng::Collider>());
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_NEAR(hit.distance, 9, 1e-3f);
  EXPECT_NEAR(hit.point.z, 9, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
}

TEST_F(QueryTest, RaycastSeesTriggersWhenAsked) {
  eng::RaycastHit hit;
  ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 100, hit, eng::kAllLayers, true));
  EXPECT_EQ(hit.collider, gate->getComponent<eng::Collider>());
  EXPECT_NEAR(hit.distance, 4.75f, 1e-3f);
}

TEST_F(QueryTest, RaycastStopsAtMaxDistanceAndHonoursLayers) {
  EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, 8.5f));
  wall->setLayer(8);
  EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, 100, ~eng::layerBit(8)));
  EXPECT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 100, eng::layerBit(8)));
  EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 0}, 100));  // no direction, no hit
}

TEST_F(QueryTest, RaycastSeesColliderMovedBySyncTransform) {
  wall->transform().setPosition({0, 0, 20});
  wall->getComponent<eng::Collider>()->syncTransform();
  eng::RaycastHit hit;
  ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
  EXPECT_NEAR(hit.distance, 19, 1e-3f);
}

TEST_F(QueryTest, MovableColliderIsFollowedEveryStep) {
  wall->getComponent<eng::Collider>()->setMovable(true);
  wall->transform().setPosition({0, 0, 30});
  steps(1);
  eng::RaycastHit hit;
  ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
  EXPECT_NEAR(hit.distance, 29, 1e-3f);
}

TEST_F(QueryTest, SphereCastStopsAtTheSurface) {
  eng::RaycastHit hit;
  ASSERT_TRUE(physics().sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 100, hit));
  EXPECT_EQ(hit.collider, wall->getComponent<eng::Collider>());
  EXPECT_NEAR(hit.distance, 8.5f, 0.05f);
  EXPECT_NEAR(hit.point.z, 9, 0.05f);
}

TEST_F(QueryTest, OverlapSphereNamesEachColliderOfABody) {
  auto* plane = world.createObject("Plane");
  plane->transform().setPosition({20, 0, 0});
  body(plane);
  auto* left = box("Left", {-1, 0, 0}, {1, 1, 1}, false, &plane->transform());
  auto* right = box("Right", {1, 0, 0}, {1, 1, 1}, false, &plane->transform());
  box("Far", {5, 0, 0}, {1, 1, 1}, false, &plane->transform());
  std::vector<eng::Collider*> found;
  EXPECT_EQ(physics().overlapSphere({20, 0, 0}, 1.2f, found), 2);
  EXPECT_NE(std::find(found.begin(), found.end(), left->getComponent<eng::Collider>()), found.end());
  EXPECT_NE(std::find(found.begin(), found.end(), right->getComponent<eng::Collider>()), found.end());
  EXPECT_EQ(physics().overlapSphere({0, 0, 5}, 1, found), 0);
  EXPECT_EQ(physics().overlapSphere({0, 0, 5}, 1, found, eng::kAllLayers, true), 1);
}

TEST_F(QueryTest, ScaledCollidersQueryAtTheirScaledSize) {
  auto* post = box("Post", {30, 0, 0}, {1, 1, 1});
  post->transform().setLocalScale({1, 10, 1});
  post->getComponent<eng::Collider>()->syncTransform();
  eng::RaycastHit hit;
  ASSERT_TRUE(physics().raycast({30, 20, 0}, {0, -1, 0}, 100, hit));
  EXPECT_NEAR(hit.point.y, 5, 1e-3f);
}

// A body turned by code (as the flight model turns the plane every step) is found where it now
// points, by a query before the next step as after it, and its riding trigger with it; a body
// moved is the same. Each case is asked of a world that never turned it (the plain placement).
struct TurnCase {
  const char* name;
  bool move;       // setPosition as well as setRotation
  bool sleeping;   // put to sleep after it is turned
  int stepsAfter;  // physics steps between the turn and the queries
};

class TurnedBodyQueryTest : public QueryTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurnedBodyQueryTest, QueriesSeeTheBodyWhereItNowPoints) {
  const TurnCase p = GetParam();
  // A long spar along x with a trigger at its tip, turned a quarter round to lie along z.
  const Vec3 start(40, 0, 0), moved = p.move ? Vec3(40, 0, 30) : start;
  auto* spar = box("Spar", {0, 0, 0}, {20, 1, 1});
  spar->transform().setPosition(start);
  auto* rb = body(spar);
  box("Tip", {9, 0, 0}, {1, 1, 1}, true, &spar->transform());
  steps(1);
  const eng::Quat quarter = eng::math::euler(0, 90, 0);
  if (p.move) rb->setPosition(moved);
  rb->setRotation(quarter);
  // Put to sleep by Bullet's rules before the next step (turning woke it).
  if (p.sleeping) rb->bulletBody()->forceActivationState(ISLAND_SLEEPING);
  steps(p.stepsAfter);
  const Vec3 pos = spar->transform().position();
  const Vec3 along = quarter * Vec3(1, 0, 0);
  eng::RaycastHit hit;
  // Down onto the spar's new far end: it is there, and no longer along x.
  EXPECT_TRUE(physics().raycast(pos + along * 8.0f + Vec3(0, 5, 0), {0, -1, 0}, 10, hit));
  EXPECT_FALSE(physics().raycast(pos + Vec3(8, 5, 0), {0, -1, 0}, 10, hit));
  std::vector<eng::Collider*> found;
  EXPECT_EQ(physics().overlapSphere(pos + along * 9.0f, 0.4f, found, eng::kAllLayers, true), 2);  // spar and tip
  EXPECT_EQ(physics().overlapSphere(pos + Vec3(9, 0, 0), 0.4f, found, eng::kAllLayers, true), 0);

  // The plain placement: a spar built already turned and in place, in the same world (one world
  // at a time) on a layer of its own, asked before any step could make the two touch.
  constexpr int kPlainLayer = 9;
  const eng::LayerMask turnedLayers = ~eng::layerBit(kPlainLayer), plainLayer = eng::layerBit(kPlainLayer);
  auto* other = world.createObject("Plain spar");
  other->setLayer(kPlainLayer);
  other->transform().setPosition(pos);
  other->transform().setRotation(spar->transform().rotation());
  other->addComponent<eng::BoxCollider>()->setSize({20, 1, 1});
  auto* tip = world.createObject("Plain tip", &other->transform());
  tip->setLayer(kPlainLayer);
  tip->transform().setLocalPosition({9, 0, 0});
  auto* tc = tip->addComponent<eng::BoxCollider>();
  tc->setSize({1, 1, 1});
  tc->setTrigger(true);
  auto* orb = other->addComponent<eng::Rigidbody>();
  orb->setUseGravity(false);
  std::vector<eng::Collider*> plainFound;
  for (const Vec3& c : {pos + along * 9.0f, pos + Vec3(9, 0, 0), pos + along * 4.0f, pos - along * 9.5f})
    EXPECT_EQ(physics().overlapSphere(c, 0.6f, found, turnedLayers, true),
              physics().overlapSphere(c, 0.6f, plainFound, plainLayer, true));
}

INSTANTIATE_TEST_SUITE_P(Cases, TurnedBodyQueryTest,
                         ::testing::Values(TurnCase{"Turned", false, false, 0},
                                           TurnCase{"TurnedThenStepped", false, false, 1},
                                           TurnCase{"TurnedAsleep", false, true, 0},
                                           TurnCase{"TurnedAsleepThenStepped", false, true, 1},
                                           TurnCase{"MovedAndTurned", true, false, 0},
                                           TurnCase{"MovedAndTurnedThenStepped", true, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace physics_test
