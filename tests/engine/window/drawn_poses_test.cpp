// Drawing between physics steps: 50 steps a second shown at 60 frames a second. A body at
// constant velocity, and a camera moved in fixedUpdate, are drawn at the blend of their last
// two step poses by the frame's fraction into the next step, and handed back untouched.
#include "engine/window/drawn_poses.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace {

using eng::Vec3;

// Moves its camera 2 m along z every physics step, as the follow camera closes on its target.
struct StepMover : eng::Component {
  void fixedUpdate() override { transform().setPosition(transform().position() + Vec3(0, 0, 2)); }
};

TEST(DrawnPosesTest, MovingBodiesAndStepCamerasAreDrawnAtTheBlendOfTheirLastTwoSteps) {
  eng::World world;
  eng::GameObject* plane = world.createObject("Plane");
  plane->addComponent<eng::BoxCollider>()->setSize({1, 1, 1});
  auto* rb = plane->addComponent<eng::Rigidbody>();
  rb->setUseGravity(false);
  rb->setInterpolate(true);
  rb->setLinearVelocity({50, 0, 0});
  eng::MeshBuilder b;
  b.box({0, 0, 0}, {1, 1, 1}, eng::Color::white());
  eng::GameObject* hull = world.createObject("Hull", &plane->transform());
  hull->addComponent<eng::MeshRenderer>(b.build(), std::make_shared<eng::Material>());
  eng::GameObject* camGo = world.createObject("Camera");
  camGo->addComponent<eng::Camera>();
  camGo->addComponent<StepMover>();

  int between = 0;
  for (int frame = 0; frame < 30; ++frame) {
    world.tick(1.0f / 60.0f);
    const float alpha = world.fixedStepFraction();
    const eng::Pose prev = rb->previousPose(), curr = rb->currentPose();
    const Vec3 bodyAt = plane->transform().position(), camAt = camGo->transform().position();
    if (world.time().fixedTicks < 2) continue;
    ASSERT_NEAR(curr.position.x - prev.position.x, 50 * eng::Time::kFixedDeltaTime, 1e-3f);
    {
      const eng::window::DrawnPoses drawn(world);
      EXPECT_NEAR(plane->transform().position().x, prev.position.x + (curr.position.x - prev.position.x) * alpha, 1e-3f)
          << "frame " << frame;
      EXPECT_NEAR(hull->transform().position().x, plane->transform().position().x, 1e-4f);  // children follow
      EXPECT_NEAR(camGo->transform().position().z, camAt.z - 2.0f * (1.0f - alpha), 1e-4f) << "frame " << frame;
    }
    EXPECT_EQ(plane->transform().position(), bodyAt);  // the game's poses, exactly
    EXPECT_EQ(camGo->transform().position(), camAt);
    between += alpha > 0.05f && alpha < 0.95f;
  }
  EXPECT_GT(between, 10);  // most 60 Hz frames fall between two 50 Hz steps

  // Put back to the start by the game between two steps (a restart): drawn where it now is.
  while (world.fixedStepFraction() < 0.3f) world.tick(1.0f / 60.0f);
  plane->transform().setPosition({0, 0, 0});
  const eng::window::DrawnPoses drawn(world);
  EXPECT_EQ(plane->transform().position(), Vec3(0, 0, 0));
}

}  // namespace
