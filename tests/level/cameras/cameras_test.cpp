// Follow camera, tutorial camera, self-hiding timer and the rotators.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "src/level/cameras/auto_disable.h"
#include "src/level/cameras/cam_finder.h"
#include "src/level/cameras/camera_follow.h"
#include "src/level/cameras/camera_rotater.h"
#include "src/level/cameras/camera_system.h"
#include "src/level/cameras/rotate.h"
#include "src/level/vehicle_container.h"

namespace {

// One tick of this length runs a single physics step, which lets the cases below count steps
// exactly.
constexpr float kStep = eng::Time::kFixedDeltaTime;

// Compares axis by axis with the same tolerance, so a failure names the axis that is off. The
// checks don't stop the test: all three axes are reported.
void expectNear(const eng::Vec3& a, const eng::Vec3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(CameraFollowTest, ClosesAnEighthOfTheGapEachStepAndLooksAtTheTarget) {
  eng::World world;
  auto* plane = world.createObject("plane");
  plane->setTag("Player");
  plane->transform().setPosition({100, 50, 200});
  auto* cam = world.createObject("cam");
  auto* follow = cam->addComponent<CameraFollow>();
  follow->offset = {1, 2, 3};  // replaced at start
  world.tick(kStep);           // start, then one physics step
  // The plane's position plus the offset that start() puts in: (100, 50, 200) + (0, 5, -10). The
  // {1, 2, 3} set above must leave no trace here.
  const eng::Vec3 wanted{100, 55, 190};
  ASSERT_EQ(follow->target.get(), plane);
  expectNear(follow->offset, {0, 5, -10});
  // The camera begins at the origin, so an eighth of the way to the wanted point is (12.5, 6.875,
  // 23.75).
  expectNear(cam->transform().position(), wanted * 0.125f);
  // The plane stands still, so the same rule holds from any position: the gap shrinks to 0.875 of
  // itself each step, and about 26% of the first gap is left after ten.
  for (int step = 2; step <= 10; ++step) {
    const eng::Vec3 before = cam->transform().position();
    world.tick(kStep);
    expectNear(cam->transform().position(), before + (wanted - before) * 0.125f);
  }
  // Worked out from where the camera stands after its last move, so the aim must belong to the new
  // position and not to the one before the step.
  const eng::Vec3 look = eng::math::normalize(plane->transform().position() - cam->transform().position());
  expectNear(cam->transform().forward(), look, 1e-4f);
}

TEST(CameraRotaterTest, EachShowingPlacesItByTheCurrentPlaneAtAFixedHeight) {
  eng::World world;
  world.beginBatch();
  auto* containerObj = world.createObject("container");
  auto* plane = world.createObject("plane", &containerObj->transform());
  auto* container = containerObj->addComponent<VehicleContainer>();
  container->vehicles = {plane};
  world.endBatch();
  plane->transform().setPosition({10, 300, -40});
  plane->transform().setRotation(eng::math::euler(0, 45, 0));
  auto* camObj = world.createObject("tutorial camera");
  auto* rotater = camObj->addComponent<CameraRotater>();
  ASSERT_EQ(CameraRotater::instance.get(), rotater);
  // No tick has run yet, so the placing happens while the component is being added. x and z come
  // from the plane; y is -28 although the plane flies at 300, as there is no ground in this world.
  expectNear(camObj->transform().position(), {10, -28, -40});
  // The plane moves while the camera is hidden, and no tick follows. The new position can
  // therefore come from show(true) alone.
  rotater->show(false);
  plane->transform().setPosition({-5, 120, 70});
  rotater->show(true);
  expectNear(camObj->transform().position(), {-5, -28, 70});
  expectNear(camObj->transform().forward(), plane->transform().forward(), 1e-5f);
  // A later camera must not take over the instance: the first one stays registered.
  auto* second = world.createObject("second")->addComponent<CameraRotater>();
  EXPECT_EQ(CameraRotater::instance.get(), rotater);
  EXPECT_NE(second, rotater);
}

// Where the ground stands above -28 the camera would look out from inside it: it goes 28 m
// below the plane, and never closer than 10 m to the ground.
TEST(CameraRotaterTest, OverHighGroundItStaysBelowThePlaneAndAboveTheGround) {
  struct Case {
    float ground, planeY, expected;
  };
  // Ground at -100 leaves -28 well above it, so the fixed height stands. Ground at 50 is above
  // -28, so the height is taken from the plane: 300 - 28 = 272. With the plane at 80 that gives
  // 52, just 2 m over the ground, so it is raised to 50 + 10 = 60.
  for (const Case& c : {Case{-100, 300, -28}, Case{50, 300, 272}, Case{50, 80, 60}}) {
    eng::World world;
    auto* ground = world.createObject("ground");
    ground->addComponent<eng::BoxCollider>()->setSize({2000, 2, 2000});
    // The box is 2 m high about its centre, so a centre 1 m below c.ground puts its top face
    // exactly at c.ground.
    ground->transform().setPosition({0, c.ground - 1, 0});
    world.beginBatch();
    auto* containerObj = world.createObject("container");
    auto* plane = world.createObject("plane", &containerObj->transform());
    containerObj->addComponent<VehicleContainer>()->vehicles = {plane};
    world.endBatch();
    plane->transform().setPosition({10, c.planeY, -40});
    // Made last because the camera takes its place as the component is added: the ground and the
    // plane must already stand where the case wants them.
    auto* camObj = world.createObject("tutorial camera");
    camObj->addComponent<CameraRotater>();
    expectNear(camObj->transform().position(), {10, c.expected, -40}, 0.05f);  // Bullet's ray margin
  }
}

TEST(CameraSystemTest, FirstRigRegistersAndShowHidesItsObject) {
  eng::World world;
  auto* rig = world.createObject("rig")->addComponent<CameraSystem>();
  // Added after the first rig, to show that a second one leaves the instance alone.
  world.createObject("other")->addComponent<CameraSystem>();
  ASSERT_EQ(CameraSystem::instance.get(), rig);
  rig->show(false);
  EXPECT_FALSE(rig->gameObject().activeSelf());
  rig->show(true);
  EXPECT_TRUE(rig->gameObject().activeSelf());
}

TEST(CamFinderTest, AttachesItsCanvasToTheMainCameraUnlessItHasOne) {
  eng::World world;
  auto* camObj = world.createObject("main camera");
  camObj->setTag("MainCamera");
  auto* cam = camObj->addComponent<eng::Camera>();
  // Has a camera but no "MainCamera" tag, so the free canvas has to choose by the tag and not take
  // just any camera.
  auto* other = world.createObject("other camera")->addComponent<eng::Camera>();
  auto* free = eng::ui::canvas(world, "free");
  free->addComponent<CamFinder>();
  auto* taken = eng::ui::canvas(world, "taken");
  // Set before the CamFinder is added, so the finder meets a canvas that already has its camera.
  taken->getComponent<eng::ui::Canvas>()->worldCamera = other;
  taken->addComponent<CamFinder>();
  world.tick(1.0f / 60.0f);
  auto* c = free->getComponent<eng::ui::Canvas>();
  EXPECT_EQ(c->renderMode, eng::ui::RenderMode::ScreenSpaceCamera);
  EXPECT_EQ(c->worldCamera.get(), cam);
  EXPECT_EQ(taken->getComponent<eng::ui::Canvas>()->worldCamera.get(), other);
  // The render mode is left alone as well, not just the camera: a canvas that has a camera is not
  // switched to ScreenSpaceCamera.
  EXPECT_EQ(taken->getComponent<eng::ui::Canvas>()->renderMode, eng::ui::RenderMode::ScreenSpaceOverlay);
}

TEST(AutoDisableTest, HidingEarlyCancelsTheTimerSoTheNextShowingGetsTheFullTime) {
  eng::World world;
  auto* go = world.createObject("banner");
  // Hidden while the component is added, so that time is already 3 when the first showing starts
  // the count.
  go->setActive(false);
  go->addComponent<AutoDisable>()->time = 3;
  go->setActive(true);
  world.advance(2.0);
  // Hidden 2 s into the count. A timer that outlived this would fire 1 s into the second showing,
  // and the check after 2.5 s would find the banner gone.
  go->setActive(false);
  go->setActive(true);
  world.advance(2.5);  // 4.5 s after the first showing, 2.5 s after the second
  EXPECT_TRUE(go->activeSelf());
  // 2.5 + 0.6 = 3.1 s after the second showing, just past the 3 s limit.
  world.advance(0.6);
  EXPECT_FALSE(go->activeSelf());
  go->setActive(true);
  world.advance(2.9);
  EXPECT_TRUE(go->activeSelf());
  // Called by hand at 2.9 s, before the timer is due: the object hides at once and no call may
  // stay pending for a later showing.
  go->getComponent<AutoDisable>()->disable();
  EXPECT_FALSE(go->activeSelf());
  EXPECT_FALSE(go->getComponent<AutoDisable>()->isInvoking());
}

TEST(RotateTest, TurntableTurnsAHundredDegreesASecondAndKeepsItsTilt) {
  eng::World world;
  auto* go = world.createObject("sign");
  go->transform().setEulerAngles({20, 10, 30});
  go->addComponent<Rotate>();
  // 75 frames of 0.02 s make 1.5 s, which is 150 degrees on top of the starting 10.
  for (int i = 0; i < 75; ++i) world.tick(0.02f);
  const eng::Vec3 e = go->transform().eulerAngles();
  EXPECT_NEAR(e.x, 20, 1e-2f);
  EXPECT_NEAR(e.z, 30, 1e-2f);
  // The first frame runs start() and turns too: 75 frames of 2 degrees.
  EXPECT_NEAR(e.y, 160, 1e-2f);
}

TEST(RotateTest, SpinnerTurnsAboutItsOwnXAxisOnly) {
  eng::World world;
  auto* go = world.createObject("prop");
  go->transform().setRotation(eng::math::euler(0, 90, 0));
  go->addComponent<Tundrell::PlaneRotatorY>();
  world.tick(kStep);  // one physics step: 10 degrees
  // The spin stands on the right of the product, so it is applied in the object's own frame,
  // before the 90 degree heading.
  const eng::Quat expected = eng::math::euler(0, 90, 0) * eng::math::angleAxis(10, {1, 0, 0});
  // A quaternion and its negative are the same rotation, so the sign of the dot product is
  // dropped; a magnitude of 1 means the two rotations agree.
  EXPECT_NEAR(std::abs(glm::dot(go->transform().rotation(), expected)), 1.0f, 1e-6f);
  expectNear(go->transform().right(), {0, 0, -1}, 1e-5f);  // the spin axis has not moved
}

}  // namespace
