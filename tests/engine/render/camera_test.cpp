// Projection through a camera: world to screen and back, rays, the main camera.
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace {

using eng::Vec2;
using eng::Vec3;

// Checks how a camera maps world points to screen pixels and back, and how the main camera is
// chosen and cameras are ordered. The fixture uses a 1280 by 720 screen and a camera that is both
// moved and turned, so a mapping that ignored either would fail. Screen points have their origin
// at the top left, and their z is the distance ahead of the camera in world units, negative behind
// it.
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.input().setScreenSize({1280, 720});
    auto* go = world.createObject("Cam");
    go->setTag("MainCamera");
    go->transform().setPosition({10, 5, -20});
    go->transform().setEulerAngles({10, 30, 0});
    cam = go->addComponent<eng::Camera>();
    world.tick(0.016f);
  }
  eng::World world;
  eng::Camera* cam = nullptr;
};

TEST_F(CameraTest, APointStraightAheadLandsInTheMiddleOfTheScreen) {
  const Vec3 p = cam->transform().position() + cam->transform().forward() * 50.0f;
  const Vec3 s = cam->worldToScreenPoint(p);
  EXPECT_NEAR(s.x, 640, 1e-2);
  EXPECT_NEAR(s.y, 360, 1e-2);
  EXPECT_NEAR(s.z, 50, 1e-3);
}

TEST_F(CameraTest, RightIsRightAndUpIsTowardsTheTopOfTheScreen) {
  const auto& t = cam->transform();
  const Vec3 ahead = t.position() + t.forward() * 30.0f;
  EXPECT_GT(cam->worldToScreenPoint(ahead + t.right() * 2.0f).x, 640);
  EXPECT_LT(cam->worldToScreenPoint(ahead + t.up() * 2.0f).y, 360);            // top-left origin
  EXPECT_LT(cam->worldToScreenPoint(t.position() - t.forward() * 5.0f).z, 0);  // behind
}

struct ScreenCase {
  float x, y, z;
};
class CameraRoundTrip : public CameraTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(CameraRoundTrip, ScreenToWorldAndBackIsTheSamePoint) {
  const ScreenCase c = GetParam();
  const Vec3 w = cam->screenToWorldPoint({c.x, c.y, c.z});
  const Vec3 s = cam->worldToScreenPoint(w);
  EXPECT_NEAR(s.x, c.x, 1e-2);
  EXPECT_NEAR(s.y, c.y, 1e-2);
  EXPECT_NEAR(s.z, c.z, 1e-3);
  // And the ray through that pixel passes through the point.
  const eng::Ray r = cam->screenPointToRay({c.x, c.y});
  const Vec3 toPoint = glm::normalize(w - r.origin);
  // Both vectors have unit length, so this dot product is the cosine of the angle between them,
  // and the limit allows about a quarter of a degree.
  EXPECT_GT(glm::dot(toPoint, r.direction), 0.99999f);
}

// The cases take in the centre, two opposite corners and depths from 0.5 to 500, so errors at the
// edges or with distance would show.
INSTANTIATE_TEST_SUITE_P(Points, CameraRoundTrip,
                         ::testing::Values(ScreenCase{640, 360, 10}, ScreenCase{0, 0, 1}, ScreenCase{1280, 720, 500},
                                           ScreenCase{100, 650, 42}, ScreenCase{1200, 20, 0.5f}));

TEST_F(CameraTest, FieldOfViewSpansTheScreenHeight) {
  cam->transform().setPosition({0, 0, 0});
  // The quaternion takes w first, so this is no rotation and the camera looks along +z.
  cam->transform().setRotation({1, 0, 0, 0});
  cam->fieldOfView = 90;  // the top edge is at 45 degrees up
  EXPECT_NEAR(cam->worldToScreenPoint({0, 10, 10}).y, 0, 1e-2);
  // The field of view is vertical, so the half-width at distance 10 is 10 times the aspect ratio,
  // about 17.78, which lands on the right edge.
  EXPECT_NEAR(cam->worldToScreenPoint({10 * 1280.f / 720.f, 0, 10}).x, 1280, 1e-2);
}

TEST_F(CameraTest, ViewportRectPlacesTheCameraInPartOfTheScreen) {
  cam->rect = {0.5f, 0.0f, 0.5f, 0.5f};  // top-right quarter
  const Vec3 p = cam->transform().position() + cam->transform().forward() * 10.0f;
  const Vec3 s = cam->worldToScreenPoint(p);
  // The rectangle covers x from 640 to 1280 and y from 0 to 360, so its centre is (960, 180). The
  // viewport point below is relative to that rectangle, hence 0.5 on both axes.
  EXPECT_NEAR(s.x, 960, 1e-2);
  EXPECT_NEAR(s.y, 180, 1e-2);
  const Vec3 vp = cam->worldToViewportPoint(p);
  EXPECT_NEAR(vp.x, 0.5f, 1e-4);
  EXPECT_NEAR(vp.y, 0.5f, 1e-4);
}

TEST_F(CameraTest, ScreenPointOntoAPlaneFindsWhereTheRayMeetsIt) {
  // Three units to the right of the view axis, so the ray is slanted and a ray always cast through
  // the screen centre would miss the point.
  const Vec3 onPlane =
      cam->transform().position() + cam->transform().forward() * 15.0f + cam->transform().right() * 3.0f;
  const eng::Plane plane = eng::Plane::fromPointNormal(onPlane, -cam->transform().forward());
  const Vec3 s = cam->worldToScreenPoint(onPlane);
  Vec3 hit;
  ASSERT_TRUE(cam->screenPointToPlane({s.x, s.y}, plane, hit));
  EXPECT_NEAR(glm::length(hit - onPlane), 0, 1e-3);
}

TEST_F(CameraTest, MainCameraIsTheEnabledOneTaggedMainCamera) {
  EXPECT_EQ(eng::Camera::main(), cam);
  auto* other = world.createObject("Other")->addComponent<eng::Camera>();
  EXPECT_EQ(eng::Camera::main(), cam);
  cam->setEnabled(false);
  // The other camera is enabled but untagged, so it does not step in and the answer is null.
  EXPECT_EQ(eng::Camera::main(), nullptr);
  other->gameObject().setTag("MainCamera");
  EXPECT_EQ(eng::Camera::main(), other);
  cam->setEnabled(true);
  EXPECT_EQ(eng::Camera::allCameras().size(), 2u);
  world.destroy(&other->gameObject());
  // Both cameras were tagged and enabled until the other was destroyed, and the lookup is checked
  // after a tick has followed the destroy.
  world.tick(0.016f);
  EXPECT_EQ(eng::Camera::main(), cam);
}

TEST_F(CameraTest, CamerasAreOrderedByDepth) {
  auto* hud = world.createObject("Hud")->addComponent<eng::Camera>();
  hud->depth = 5;
  auto* back = world.createObject("Back")->addComponent<eng::Camera>();
  back->depth = -3;
  // The cameras were created in the order Cam, Hud, Back, so the expected order can come only from
  // sorting by depth, lowest first.
  const auto all = eng::Camera::allCameras();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0], back);
  EXPECT_EQ(all[1], cam);
  EXPECT_EQ(all[2], hud);
}

}  // namespace
