// The per-frame pass moves four particles at a time: frame by frame it leaves exactly what the
// plain pass (one particle after another, the last taking a dead one's place) leaves: the same
// particles in the same order with the same numbers to the bit, and the box around them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/particle_system.h"

namespace {

using eng::Particle;
using eng::Vec3;

// The plain pass, written the obvious way.
void plainStep(std::vector<Particle>& pool, float dt, Vec3 g) {
  const Vec3 halfStep = g * (0.5f * dt), velocityStep = g * dt;
  for (size_t i = 0; i < pool.size();) {
    Particle& p = pool[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      p = pool.back();
      pool.pop_back();
      continue;
    }
    if (g != Vec3(0.0f)) {
      p.position += (p.velocity + halfStep) * dt;
      p.velocity += velocityStep;
    } else {
      p.position += p.velocity * dt;
    }
    ++i;
  }
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct Case {
  const char* name;
  eng::SimulationSpace space;
  float gravityModifier;
  int count;
  float dt;
  int frames;
};

class ParticleSimulationTest : public ::testing::TestWithParam<Case> {};

// A cone emitter set up switched off, so that its settings are in place before it wakes.
eng::ParticleSystem* emitter(eng::World& world, const Case& c, int maxParticles, float endSize) {
  auto* go = world.createObject("Fx");
  go->setActive(false);
  auto* ps = go->addComponent<eng::ParticleSystem>();
  auto& m = ps->main();
  m.playOnAwake = false;
  m.simulationSpace = c.space;
  m.gravityModifier = c.gravityModifier;
  m.startSpeed = 30.0f;
  m.speedSpread = 0.7f;
  m.maxParticles = maxParticles;
  ps->shape().angle = 35.0f;
  ps->lifetime().endSize = endSize;
  return ps;
}

TEST_P(ParticleSimulationTest, FourAtATimeMatchesOneAtATime) {
  const Case& c = GetParam();
  eng::World world;
  auto* ps = emitter(world, c, 64, 1.5f);
  auto* go = &ps->gameObject();
  auto& m = ps->main();
  go->setActive(true);
  go->transform().setLocalPosition({3, -2, 7});
  go->transform().setLocalRotation(eng::math::euler(10, 40, -25));
  go->transform().setLocalScale({1.0f, 2.0f, 0.5f});
  ps->emission().enabled = false;
  ps->play();
  // Lifetimes in a pattern that kills neighbours, the last particle and whole blocks at once.
  for (int i = 0; i < c.count; ++i) {
    const int k = (i * 7 + 3) % 5;
    m.startLifetime = c.dt * static_cast<float>(k + (i % 3 == 0 ? 1 : 2));
    m.startSize = 0.5f + 0.25f * static_cast<float>(i % 4);
    ps->emit(1);
  }
  std::vector<Particle> plain;
  for (int i = 0; i < ps->particleCount(); ++i) plain.push_back(ps->particle(i));
  ASSERT_EQ(static_cast<int>(plain.size()), c.count);

  // Gravity in the simulation space, as the system works it out.
  Vec3 g(0, -9.81f * c.gravityModifier, 0);
  if (c.space == eng::SimulationSpace::Local && g.y != 0) {
    g = glm::inverse(go->transform().rotation()) * g;
    const Vec3 s = go->transform().lossyScale();
    g = Vec3(g.x / s.x, g.y / s.y, g.z / s.z);
  }
  for (int frame = 0; frame < c.frames; ++frame) {
    ps->simulate(c.dt);
    plainStep(plain, c.dt, g);
    ASSERT_EQ(ps->particleCount(), static_cast<int>(plain.size())) << "frame " << frame;
    Vec3 mn(1e30f), mx(-1e30f);
    float size = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
      const Particle p = ps->particle(static_cast<int>(i));
      const Particle& q = plain[i];
      for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(sameBits(p.position[k], q.position[k])) << "frame " << frame << " particle " << i;
        ASSERT_TRUE(sameBits(p.velocity[k], q.velocity[k])) << "frame " << frame << " particle " << i;
      }
      ASSERT_TRUE(sameBits(p.age, q.age));
      ASSERT_TRUE(sameBits(p.lifetime, q.lifetime));
      ASSERT_TRUE(sameBits(p.size, q.size));
      ASSERT_EQ(p.color, q.color);
      mn = glm::min(mn, q.position);
      mx = glm::max(mx, q.position);
      size = std::max(size, q.size);
    }
    if (plain.empty()) continue;
    const float grow = size * 1.5f * 0.5f;
    const eng::Bounds want = eng::Bounds::fromMinMax(mn - Vec3(grow), mx + Vec3(grow));
    const eng::Bounds got = ps->worldBounds();
    const eng::Bounds wantWorld = want.transformed(ps->simulationToWorld());
    for (int k = 0; k < 3; ++k) {
      EXPECT_TRUE(sameBits(got.center[k], wantWorld.center[k])) << "frame " << frame;
      EXPECT_TRUE(sameBits(got.extents[k], wantWorld.extents[k])) << "frame " << frame;
    }
  }
  EXPECT_EQ(ps->particleCount(), 0);  // every lifetime above ends within the frames flown
}

// With emission on, the box gathered during the pass and finished after the dead go and the new
// come is the box of every particle then alive, to the bit: through deaths in whole blocks, new
// particles filling the places they left, a full pool and a pool made smaller and larger.
TEST_P(ParticleSimulationTest, TheBoxIsThatOfEveryLiveParticleWhileEmitting) {
  const Case& c = GetParam();
  eng::World world;
  auto* ps = emitter(world, c, c.count, 0.5f);
  auto* go = &ps->gameObject();
  auto& m = ps->main();
  ps->emission().rateOverTime = static_cast<float>(c.count) * 0.4f / c.dt / 8.0f;
  go->setActive(true);
  go->transform().setLocalRotation(eng::math::euler(10, 40, -25));
  ps->play();
  for (int frame = 0; frame < 60; ++frame) {
    m.startLifetime = c.dt * static_cast<float>(1 + (frame * 5) % 7);
    m.startSize = 0.5f + 0.25f * static_cast<float>(frame % 4);
    if (frame == 30) m.maxParticles = std::max(1, c.count / 3);
    if (frame == 45) m.maxParticles = c.count + 5;
    go->transform().setLocalPosition({0.5f * static_cast<float>(frame), 0, 0});
    ps->simulate(c.dt);
    if (ps->particleCount() == 0) continue;
    Vec3 mn(1e30f), mx(-1e30f);
    float size = 0;
    for (int i = 0; i < ps->particleCount(); ++i) {
      const Particle p = ps->particle(i);
      mn = glm::min(mn, p.position);
      mx = glm::max(mx, p.position);
      size = std::max(size, p.size);
    }
    const float grow = size * 0.5f;
    const eng::Bounds want =
        eng::Bounds::fromMinMax(mn - Vec3(grow), mx + Vec3(grow)).transformed(ps->simulationToWorld());
    const eng::Bounds got = ps->worldBounds();
    for (int k = 0; k < 3; ++k) {
      ASSERT_TRUE(sameBits(got.center[k], want.center[k])) << "frame " << frame;
      ASSERT_TRUE(sameBits(got.extents[k], want.extents[k])) << "frame " << frame;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParticleSimulationTest,
    ::testing::Values(Case{"OneStraight", eng::SimulationSpace::Local, 0.0f, 1, 1.0f / 60, 8},
                      Case{"ThreeStraight", eng::SimulationSpace::Local, 0.0f, 3, 1.0f / 60, 8},
                      Case{"FourStraight", eng::SimulationSpace::Local, 0.0f, 4, 0.02f, 8},
                      Case{"ThirteenStraight", eng::SimulationSpace::Local, 0.0f, 13, 1.0f / 60, 8},
                      Case{"FullPoolStraight", eng::SimulationSpace::World, 0.0f, 64, 1.0f / 60, 8},
                      Case{"LongFramesStraight", eng::SimulationSpace::World, 0.0f, 29, 0.25f, 8},
                      Case{"RisingSmokeWorld", eng::SimulationSpace::World, -0.05f, 22, 1.0f / 60, 8},
                      Case{"FallingWorld", eng::SimulationSpace::World, 1.0f, 17, 0.02f, 8},
                      Case{"FallingLocalTurnedAndScaled", eng::SimulationSpace::Local, 1.0f, 31, 1.0f / 60, 8},
                      Case{"FullPoolRisingLocal", eng::SimulationSpace::Local, -0.15f, 64, 0.02f, 8}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
