// Particle effects: start values, emission on and off, bursts, play and stop.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_scene.h"

namespace {

class ParticleTest : public ::testing::Test {
 protected:
  eng::ParticleSystem* make(bool playOnAwake = true) {
    // Authored before the object first shows, as a template would.
    auto* go = world.createObject("Fx");
    go->setActive(false);
    auto* ps = go->addComponent<eng::ParticleSystem>();
    ps->main().playOnAwake = playOnAwake;
    go->setActive(true);
    return ps;
  }
  void run(double seconds) { world.advance(seconds, 0.02f); }
  eng::World world;
};

TEST_F(ParticleTest, NewParticlesTakeTheStartValuesSetAtThatMoment) {
  auto* ps = make(false);
  auto& m = ps->main();
  m.startLifetime = 2.0f;
  m.startSize = 0.5f;
  m.startSpeed = 17.0f;
  m.startColor = {1, 0.5f, 0.2f, 0.8f};
  ps->shape().angle = 0;
  ps->shape().radius = 0;
  ps->play();
  ps->emit(1);
  ASSERT_EQ(ps->particleCount(), 1);
  const eng::Particle p = ps->particle(0);
  EXPECT_FLOAT_EQ(p.lifetime, 2.0f);
  EXPECT_FLOAT_EQ(p.size, 0.5f);
  EXPECT_EQ(p.color, (eng::Color{1, 0.5f, 0.2f, 0.8f}));
  EXPECT_NEAR(glm::length(p.velocity), 17.0f, 1e-4);
  EXPECT_NEAR(p.velocity.z, 17.0f, 1e-4);  // along the object's forward axis

  m.startSpeed = 3.0f;  // later particles only
  ps->emit(1);
  EXPECT_NEAR(glm::length(ps->particle(0).velocity), 17.0f, 1e-4);
  EXPECT_NEAR(glm::length(ps->particle(1).velocity), 3.0f, 1e-4);
}

TEST_F(ParticleTest, EmissionRateAndSwitchingItOff) {
  auto* ps = make();
  ps->main().startLifetime = 100.0f;
  ps->emission().rateOverTime = 50.0f;
  run(1.0);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_NEAR(ps->particleCount(), 50, 2);
  ps->emission().enabled = false;
  const int before = ps->particleCount();
  run(1.0);
  EXPECT_EQ(ps->particleCount(), before);
  EXPECT_FALSE(ps->isEmitting());
  ps->emission().enabled = true;
  run(0.5);
  EXPECT_NEAR(ps->particleCount(), before + 25, 2);
}

TEST_F(ParticleTest, ParticlesDieAtTheirLifetimeAndAZeroLifetimeShowsNothing) {
  auto* ps = make();
  ps->main().startLifetime = 0.5f;
  ps->emission().rateOverTime = 100.0f;
  run(2.0);
  EXPECT_NEAR(ps->particleCount(), 50, 3);  // steady state: rate × lifetime
  ps->main().startLifetime = 0.0f;
  run(0.6);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isPlaying());
}

TEST_F(ParticleTest, ABurstPlaysOnceAndANonLoopingSystemEndsWhenItsParticlesDie) {
  auto* ps = make(false);
  auto& m = ps->main();
  m.loop = false;
  m.duration = 1.0f;
  m.startLifetime = 1.5f;
  ps->emission().rateOverTime = 0;
  ps->emission().burstCount = 30;
  EXPECT_FALSE(ps->isPlaying());
  ps->play();
  EXPECT_TRUE(ps->isPlaying());
  run(0.1);
  EXPECT_EQ(ps->particleCount(), 30);
  run(1.2);  // past the duration: no second burst
  EXPECT_EQ(ps->particleCount(), 30);
  EXPECT_TRUE(ps->isPlaying());
  run(0.5);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleTest, StopEndsPlayingAndLetsParticlesFadeOrClearsThem) {
  auto* ps = make();
  ps->main().startLifetime = 1.0f;
  ps->emission().rateOverTime = 100;
  run(0.5);
  ps->stop();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_GT(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isAlive());
  run(1.1);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->play();
  run(0.5);
  ps->stop(true);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, ThePoolNeverGrowsPastItsCapacity) {
  auto* ps = make();
  ps->main().maxParticles = 64;
  ps->main().startLifetime = 100;
  ps->emission().rateOverTime = 1000;
  run(1.0);
  EXPECT_EQ(ps->particleCount(), 64);
}

TEST_F(ParticleTest, WorldSpaceParticlesStayBehindAMovingEmitterAndGravityPullsDown) {
  auto* ps = make(false);
  auto& m = ps->main();
  m.simulationSpace = eng::SimulationSpace::World;
  m.startSpeed = 0;
  m.startLifetime = 10;
  m.gravityModifier = 1.0f;
  ps->emission().rateOverTime = 0;
  ps->shape().radius = 0;
  ps->play();
  ps->emit(1);
  ps->transform().setPosition({100, 0, 0});
  const double t0 = world.time().time;
  run(1.0);
  const float t = static_cast<float>(world.time().time - t0);
  const eng::Particle p = ps->particle(0);
  EXPECT_NEAR(p.position.x, 0, 1e-3);
  EXPECT_NEAR(p.position.y, -0.5f * 9.81f * t * t, 1e-3);
  EXPECT_NEAR(ps->worldBounds().center.x, 0, 1.0f);
}

TEST_F(ParticleTest, TimeScaleZeroFreezesTheEffect) {
  auto* ps = make();
  ps->main().startLifetime = 1;
  ps->emission().rateOverTime = 100;
  run(0.5);
  const int n = ps->particleCount();
  world.time().timeScale = 0;
  run(2.0);
  EXPECT_EQ(ps->particleCount(), n);
}

// The box culling reads is worked out while particles move: frame by frame it is the box of
// every particle alive (grown by their size), through deaths, new ones, a full pool and a
// smaller pool set mid-flight; a cone's spread follows its angle from the next particle on.
TEST_F(ParticleTest, BoundsHoldTheLiveParticlesFrameByFrameAndTheConeFollowsItsAngle) {
  auto* ps = make();
  ps->main().startLifetime = 0.3f;
  ps->main().startSpeed = 20.0f;
  ps->main().speedSpread = 0.5f;
  ps->main().maxParticles = 40;
  ps->emission().rateOverTime = 300;
  ps->shape().angle = 10;
  ps->lifetime().endSize = 0.5f;
  for (int frame = 0; frame < 60; ++frame) {
    if (frame == 20) ps->main().maxParticles = 12;
    if (frame == 40) ps->shape().angle = 60;
    run(0.02);
    ASSERT_GT(ps->particleCount(), 0);
    eng::Vec3 mn(1e30f), mx(-1e30f);
    float size = 0;
    for (int i = 0; i < ps->particleCount(); ++i) {
      mn = glm::min(mn, ps->particle(i).position);
      mx = glm::max(mx, ps->particle(i).position);
      size = std::max(size, ps->particle(i).size);
    }
    const eng::Bounds b = ps->worldBounds();
    const float grow = size * 0.5f;
    for (int k = 0; k < 3; ++k) {  // the same up to the box's centre-and-extents rounding
      EXPECT_NEAR(b.min()[k], mn[k] - grow, 1e-4f) << "frame " << frame;
      EXPECT_NEAR(b.max()[k], mx[k] + grow, 1e-4f) << "frame " << frame;
    }
    EXPECT_LE(ps->particleCount(), frame < 20 ? 40 : 12);
  }
  float widest = 0;
  for (int i = 0; i < ps->particleCount(); ++i) {
    const eng::Vec3 v = ps->particle(i).velocity;
    widest = std::max(widest, std::sqrt(v.x * v.x + v.y * v.y) / v.z);
  }
  EXPECT_GT(widest, std::tan(glm::radians(15.0f)));  // wider than the old 10 degrees allow
  EXPECT_LE(widest, std::tan(glm::radians(60.0f)) + 1e-4f);
}

// With no particles a system has nothing to draw: no camera sees it and the scene leaves it out
// of the boxes it tests each pass; in the frame particles come again it is seen, with the box of
// what lives, whether they come from its emission or from a call.
TEST_F(ParticleTest, AnEmptySystemIsUnseenUntilTheFrameItsParticlesCome) {
  world.createObject("Cam")->addComponent<eng::Camera>();
  auto* ps = make(false);
  ps->transform().setPosition({0, 0, 30});
  ps->main().startLifetime = 0.1f;
  ps->emission().rateOverTime = 0;
  ps->play();
  run(0.02);
  EXPECT_FALSE(ps->isVisible());
  EXPECT_TRUE(ps->hasStaticBounds());
  auto seenWithItsBox = [&](const char* when) {
    EXPECT_TRUE(ps->isVisible()) << when;
    EXPECT_FALSE(ps->hasStaticBounds()) << when;
    eng::RenderScene::of(world).refreshBounds();  // nobody listens to it: the draw path takes its box
    EXPECT_EQ(ps->lastBounds().center, ps->worldBounds().center) << when;
    EXPECT_EQ(ps->lastBounds().extents, ps->worldBounds().extents) << when;
  };
  ps->emit(5);
  run(0.02);
  seenWithItsBox("after a call");
  run(0.2);  // they die
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isVisible());
  EXPECT_TRUE(ps->hasStaticBounds());
  ps->transform().setPosition({0, 0, -30});  // moved while empty, behind the camera
  ps->emission().rateOverTime = 500;
  run(0.02);
  ASSERT_GT(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isVisible());  // its box is where it is now
  ps->transform().setPosition({0, 0, 30});
  run(0.02);
  seenWithItsBox("from its emission");
  ps->stop(true);
  run(0.02);
  EXPECT_FALSE(ps->isVisible());
  EXPECT_TRUE(ps->hasStaticBounds());
}

}  // namespace
