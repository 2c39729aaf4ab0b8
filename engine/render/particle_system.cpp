#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/json_util.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace eng {

namespace {
constexpr float kGravity = 9.81f;
constexpr float kTau = 6.28318530718f;
}  // namespace

float ParticleSystem::random01() {
  // xorshift32: cheap, allocation-free, and the same sequence for the same creation order.
  std::uint32_t x = m_seed;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  m_seed = x;
  return static_cast<float>(x >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::ensurePool() {
  const int cap = std::max(1, m_main.maxParticles);
  if (static_cast<int>(m_pool.size()) != cap) {
    m_pool.resize(static_cast<size_t>(cap));
    m_count = std::min(m_count, cap);
  }
}

void ParticleSystem::play() {
  ensurePool();
  if (!m_playing) {
    m_time = 0;
    m_emitDebt = 0;
    m_burstDue = true;
  }
  m_playing = true;
  m_cycleEmitting = true;
  if (m_seed == 0x9E3779B9u) m_seed ^= handleIndex() * 2654435761u + 1u;
}

void ParticleSystem::stop(bool clearParticles) {
  m_playing = false;
  m_cycleEmitting = false;
  if (clearParticles) m_count = 0;
}

void ParticleSystem::clear() { m_count = 0; }

Mat4 ParticleSystem::simulationToWorld() const {
  return m_main.simulationSpace == SimulationSpace::Local ? transform().localToWorldMatrix() : Mat4(1.0f);
}

void ParticleSystem::emit(int count) {
  ensurePool();
  // Nothing is drawn from the random sequence for a particle that does not fit.
  count = std::min(count, static_cast<int>(m_pool.size()) - m_count);
  if (count <= 0 || m_main.startLifetime <= 0) return;
  const SpawnFrame f = spawnFrame();
  for (int i = 0; i < count; ++i) spawnOne(f);
}

ParticleSystem::SpawnFrame ParticleSystem::spawnFrame() const {
  SpawnFrame f;
  if (m_shape.shape == ParticleShape::Cone)
    f.coneSpread = std::tan(std::clamp(m_shape.angle, 0.0f, 89.0f) * math::kDeg2Rad);
  if (m_main.simulationSpace == SimulationSpace::World) f.rotation = transform().rotation();
  return f;
}

void ParticleSystem::spawnOne(const SpawnFrame& f) {
  Vec3 pos(0.0f), dir(0, 0, 1);
  if (m_shape.shape == ParticleShape::Cone) {
    // A point on the base disc, heading out through the matching point of the cone's spread.
    const float a = random01() * kTau, rr = std::sqrt(random01());
    const Vec2 disc(std::cos(a) * rr, std::sin(a) * rr);
    pos = Vec3(disc.x * m_shape.radius, disc.y * m_shape.radius, 0);
    const float spread = f.coneSpread;
    dir = glm::normalize(Vec3(disc.x * spread, disc.y * spread, 1.0f));
  } else {
    const float z = random01() * 2.0f - 1.0f, a = random01() * kTau, s = std::sqrt(std::max(0.0f, 1.0f - z * z));
    dir = Vec3(s * std::cos(a), s * std::sin(a), z);
    pos = dir * (m_shape.radius * std::cbrt(random01()));
  }
  const float speed = m_main.startSpeed * (1.0f - m_main.speedSpread * random01());
  Particle& p = m_pool[static_cast<size_t>(m_count++)];
  if (m_main.simulationSpace == SimulationSpace::World) {
    p.position = transform().transformPoint(pos);
    p.velocity = f.rotation * dir * speed;
  } else {
    p.position = pos;
    p.velocity = dir * speed;
  }
  p.age = 0;
  p.lifetime = m_main.startLifetime;
  p.size = m_main.startSize;
  p.color = m_main.startColor;
}

void ParticleSystem::simulate(float dt) {
  if (dt < 0) dt = 0;
  // Age and move what lives.
  Vec3 g(0, -kGravity * m_main.gravityModifier, 0);
  if (m_main.simulationSpace == SimulationSpace::Local && g.y != 0) {
    const Transform& t = transform();
    g = glm::inverse(t.rotation()) * g;
    const Vec3 s = t.lossyScale();
    g = Vec3(s.x != 0 ? g.x / s.x : 0, s.y != 0 ? g.y / s.y : 0, s.z != 0 ? g.z / s.z : 0);
  }
  // The box of what lives is gathered on the way (and widened by what is emitted below).
  Vec3 mn(std::numeric_limits<float>::max()), mx(-std::numeric_limits<float>::max());
  float maxSize = 0;
  const Vec3 halfStep = g * (0.5f * dt), velocityStep = g * dt;
  Particle* pool = m_pool.data();
  const bool falls = g != Vec3(0.0f);  // most effects (flames, jets) fly straight
  for (int i = 0; i < m_count;) {
    Particle& p = pool[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      p = pool[--m_count];
      continue;
    }
    // Exact for constant gravity, so the fall does not depend on the frame rate.
    if (falls) {
      p.position += (p.velocity + halfStep) * dt;
      p.velocity += velocityStep;
    } else {
      p.position += p.velocity * dt;
    }
    mn = glm::min(mn, p.position);
    mx = glm::max(mx, p.position);
    maxSize = std::max(maxSize, p.size);
    ++i;
  }
  const int lived = m_count;
  const size_t poolSize = m_pool.size();

  // Emit.
  if (m_playing && m_cycleEmitting) {
    const float duration = std::max(m_main.duration, 1e-3f);
    float remaining = dt;
    while (remaining >= 0) {
      if (m_burstDue) {
        if (m_emission.enabled) emit(m_emission.burstCount);
        m_burstDue = false;
      }
      const float step = std::min(remaining, duration - m_time);
      if (m_emission.enabled && m_emission.rateOverTime > 0) {
        m_emitDebt += m_emission.rateOverTime * step;
        const int n = static_cast<int>(m_emitDebt);
        m_emitDebt -= static_cast<float>(n);
        emit(n);
      }
      m_time += step;
      remaining -= step;
      if (m_time < duration) break;
      if (!m_main.loop) {
        m_cycleEmitting = false;
        break;
      }
      m_time -= duration;
      m_burstDue = true;
      if (remaining <= 0) break;
    }
  }
  if (m_playing && !m_cycleEmitting && m_count == 0) m_playing = false;

  // Bounds in simulation space.
  if (m_count > 0) {
    pool = m_pool.data();
    int from = lived;
    if (m_pool.size() != poolSize) {  // emitting resized the pool (a new maxParticles): all again
      mn = Vec3(std::numeric_limits<float>::max());
      mx = Vec3(-std::numeric_limits<float>::max());
      maxSize = 0;
      from = 0;
    }
    for (int i = from; i < m_count; ++i) {
      const Particle& p = pool[i];
      mn = glm::min(mn, p.position);
      mx = glm::max(mx, p.position);
      maxSize = std::max(maxSize, p.size);
    }
    const float grow = maxSize * std::max(1.0f, m_lifetime.endSize) * 0.5f;
    m_bounds = Bounds::fromMinMax(mn - Vec3(grow), mx + Vec3(grow));
  } else {
    m_bounds = {};
  }
}

Bounds ParticleSystem::worldBounds() const {
  if (m_count == 0) return {transform().position(), Vec3(0.0f)};
  return m_bounds.transformed(simulationToWorld());
}

void ParticleSystem::onEnable() {
  Renderer::onEnable();
  if (m_main.playOnAwake && !m_playing) play();
}

void ParticleSystem::update() { simulate(world().time().deltaTime); }

void ParticleSystem::describe(nlohmann::ordered_json& out) const {
  out["playing"] = m_playing;
  out["particles"] = m_count;
  out["startLifetime"] = m_main.startLifetime;
  out["startSize"] = m_main.startSize;
  out["startColor"] = jsonColor(m_main.startColor);
  out["startSpeed"] = m_main.startSpeed;
  out["emission"] = m_emission.enabled;
}

}  // namespace eng
