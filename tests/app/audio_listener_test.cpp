// The level's listening point: on the player's plane, else on any plane; muted by the pause.
#include "engine/audio/audio_listener.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "src/app/audio_listener_.h"
#include "src/level/player_controller.h"
#include "src/level/vehicle_controller.h"

namespace {

class AudioListenerTest : public ::testing::Test {
 protected:
  // The engine's listener goes on before AudioListener_ and on the same object, where the pause
  // test looks up its enabled flag.
  AudioListener_* makeListener() {
    auto* go = world.createObject("Listener");
    go->addComponent<eng::AudioListener>();
    return go->addComponent<AudioListener_>();
  }
  eng::World world;
};

TEST_F(AudioListenerTest, FollowsThePlayersPlane) {
  auto* plane = world.createObject("Plane");
  plane->addComponent<PlayerController>();
  AudioListener_* listener = makeListener();
  // The plane moves only after the listener exists, so a position copied once at creation would
  // fail the check.
  plane->transform().setPosition({10, 200, 3000});
  world.advance(0.05);
  EXPECT_EQ(listener->transform().position(), eng::Vec3(10, 200, 3000));
}

TEST_F(AudioListenerTest, WithoutAPlayerItStaysOnAnyPlaneOfTheScene) {
  auto* plane = world.createObject("Parked");
  // With a VehicleController and no PlayerController in the world, only the fallback can give the
  // listener a plane to stand on.
  plane->addComponent<VehicleController>();
  plane->transform().setPosition({-5, 1, 40});
  AudioListener_* listener = makeListener();
  world.advance(0.05);
  EXPECT_EQ(listener->planeController.get(), plane->getComponent<VehicleController>());
  EXPECT_EQ(listener->transform().position(), eng::Vec3(-5, 1, 40));
}

TEST_F(AudioListenerTest, PauseSilencesTheListenerUntilResumed) {
  AudioListener_* listener = makeListener();
  EXPECT_EQ(AudioListener_::instance.get(), listener);
  listener->pause(true);
  EXPECT_FALSE(listener->getComponent<eng::AudioListener>()->enabled());
  listener->pause(false);
  EXPECT_TRUE(listener->getComponent<eng::AudioListener>()->enabled());
  auto* second = world.createObject("Second")->addComponent<AudioListener_>();
  EXPECT_EQ(AudioListener_::instance.get(), listener);  // the first one stays registered
  // Unlike a second copy of a Manager, whose whole object is destroyed, a later listener keeps its
  // object and merely does not become the instance.
  EXPECT_TRUE(second->gameObject().alive());
}

}  // namespace
