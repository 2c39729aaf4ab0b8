// The per-frame pass moves four particles at a time: frame by frame it leaves exactly what the
// plain pass (one particle after another, the last taking a dead one's place) leaves: the same
// particles in the same order with the same numbers to the bit, and the box around them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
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

// The plain emitter, one particle after another from the system's random sequence (xorshift32,
// the top 24 bits of each draw).
float plainRandom(std::uint32_t& seed) {
  seed ^= seed << 13;
  seed ^= seed >> 17;
  seed ^= seed << 5;
  return static_cast<float>(seed >> 8) * (1.0f / 16777216.0f);
}

Particle plainSpawn(const eng::ParticleSystem& ps, std::uint32_t& seed) {
  const auto& m = ps.main();
  const auto& shape = ps.shape();
  constexpr float kTau = 6.28318530718f;
  Vec3 pos(0.0f), dir(0, 0, 1);
  if (shape.shape == eng::ParticleShape::Cone) {
    const float spread = std::tan(std::clamp(shape.angle, 0.0f, 89.0f) * eng::math::kDeg2Rad);
    const float a = plainRandom(seed) * kTau, rr = std::sqrt(plainRandom(seed));
    const eng::Vec2 disc(std::cos(a) * rr, std::sin(a) * rr);
    pos = Vec3(disc.x * shape.radius, disc.y * shape.radius, 0);
    dir = glm::normalize(Vec3(disc.x * spread, disc.y * spread, 1.0f));
  } else {
    const float z = plainRandom(seed) * 2.0f - 1.0f, a = plainRandom(seed) * kTau,
                s = std::sqrt(std::max(0.0f, 1.0f - z * z));
    dir = Vec3(s * std::cos(a), s * std::sin(a), z);
    pos = dir * (shape.radius * std::cbrt(plainRandom(seed)));
  }
  const float speed = m.startSpeed * (1.0f - m.speedSpread * plainRandom(seed));
  Particle p;
  p.position = pos;
  p.velocity = dir * speed;
  if (m.simulationSpace == eng::SimulationSpace::World) {
    p.position = ps.transform().transformPoint(pos);
    p.velocity = ps.transform().rotation() * dir * speed;
  }
  p.lifetime = m.startLifetime;
  p.size = m.startSize;
  p.color = m.startColor;
  return p;
}

struct EmitCase {
  const char* name;
  eng::ParticleShape shape;
  eng::SimulationSpace space;
  int maxParticles;
  std::vector<int> calls;  // particles asked for by each emit call, in turn
};

void PrintTo(const EmitCase& c, std::ostream* os) { *os << c.name; }

class ParticleEmissionTest : public ::testing::TestWithParam<EmitCase> {};

// Each call emits what the plain emitter makes from the same place in the sequence, to the bit,
// after the particles already there, and leaves the sequence where the plain emitter leaves it:
// through calls starting at every lane of a block, calls of more than a chunk, a full pool (only
// what fits is drawn) and the shape, the space, the speeds and the start values changing.
TEST_P(ParticleEmissionTest, EachCallMakesWhatThePlainEmitterMakes) {
  const EmitCase& c = GetParam();
  eng::World world;
  const Case setup{c.name, c.space, 0.0f, 0, 1.0f / 60, 0};
  auto* ps = emitter(world, setup, c.maxParticles, 1.0f);
  auto* parent = world.createObject("Carrier");
  parent->transform().setPosition({40, 5, -12});
  parent->transform().setRotation(eng::math::euler(0, 70, 5));
  ps->transform().setParent(&parent->transform(), false);
  ps->transform().setLocalPosition({1, 2, 3});
  ps->transform().setLocalRotation(eng::math::euler(-20, 180, 10));
  ps->transform().setLocalScale({1.0f, 2.0f, 0.5f});
  ps->shape().shape = c.shape;
  ps->shape().radius = 1.5f;
  ps->emission().enabled = false;
  ps->gameObject().setActive(true);
  ps->play();
  std::vector<Particle> plain;
  for (size_t call = 0; call < c.calls.size(); ++call) {
    auto& m = ps->main();
    m.startSpeed = 10.0f + 7.0f * static_cast<float>(call);
    m.speedSpread = call % 2 == 0 ? 0.7f : 0.0f;
    m.startLifetime = 1.0f + static_cast<float>(call);
    m.startSize = 0.25f * static_cast<float>(call + 1);
    m.startColor = eng::Color(0.1f * static_cast<float>(call), 0.5f, 1.0f, 0.75f);
    ps->shape().angle = 5.0f + 20.0f * static_cast<float>(call % 3);
    std::uint32_t seed = ps->randomState();
    const int fits = std::min(c.calls[call], c.maxParticles - static_cast<int>(plain.size()));
    for (int i = 0; i < fits; ++i) plain.push_back(plainSpawn(*ps, seed));
    ps->emit(c.calls[call]);
    ASSERT_EQ(ps->particleCount(), static_cast<int>(plain.size())) << "call " << call;
    EXPECT_EQ(ps->randomState(), seed) << "call " << call;
    for (size_t i = 0; i < plain.size(); ++i) {
      const Particle p = ps->particle(static_cast<int>(i));
      const Particle& q = plain[i];
      for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(sameBits(p.position[k], q.position[k])) << "call " << call << " particle " << i;
        ASSERT_TRUE(sameBits(p.velocity[k], q.velocity[k])) << "call " << call << " particle " << i;
      }
      ASSERT_TRUE(sameBits(p.age, 0.0f));
      ASSERT_TRUE(sameBits(p.lifetime, q.lifetime));
      ASSERT_TRUE(sameBits(p.size, q.size));
      ASSERT_EQ(p.color, q.color);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParticleEmissionTest,
    ::testing::Values(
        EmitCase{"ConeLocal", eng::ParticleShape::Cone, eng::SimulationSpace::Local, 200, {1, 3, 4, 2, 7, 5, 6, 13}},
        EmitCase{"ConeWorld", eng::ParticleShape::Cone, eng::SimulationSpace::World, 200, {2, 5, 1, 4, 9}},
        EmitCase{"SphereLocal", eng::ParticleShape::Sphere, eng::SimulationSpace::Local, 200, {3, 1, 8, 140}},
        EmitCase{"SphereWorld", eng::ParticleShape::Sphere, eng::SimulationSpace::World, 160, {140, 3}},
        EmitCase{"ConeFillsThePool", eng::ParticleShape::Cone, eng::SimulationSpace::Local, 10, {3, 6, 4, 5}}),
    [](const ::testing::TestParamInfo<EmitCase>& i) { return std::string(i.param.name); });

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
