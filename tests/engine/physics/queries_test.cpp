// Ray casts, sphere casts and sphere overlaps: what the autopilot and cameras look with.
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

}  // namespace
}  // namespace physics_test
