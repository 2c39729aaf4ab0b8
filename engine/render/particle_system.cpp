#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/json_util.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/particle_lanes.h"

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
  if (m_capacity != cap) {
    // Whole blocks; the lanes past the last particle are never read as particles.
    const auto blocks = static_cast<size_t>((cap + 3) / 4);
    m_blocks.resize(blocks, Block{});
    m_colors.resize(static_cast<size_t>(cap));
    m_flagged.resize(blocks);
    m_capacity = cap;
    m_count = std::min(m_count, cap);
  }
}

Particle ParticleSystem::particle(int i) const {
  const Block& b = m_blocks[static_cast<size_t>(i >> 2)];
  const int l = i & 3;
  Particle p;
  p.position = Vec3(b.px[l], b.py[l], b.pz[l]);
  p.velocity = Vec3(b.vx[l], b.vy[l], b.vz[l]);
  p.age = b.age[l];
  p.lifetime = b.lifetime[l];
  p.size = b.size[l];
  p.color = m_colors[static_cast<size_t>(i)];
  return p;
}

void ParticleSystem::moveParticle(int from, int to) {
  const Block& a = m_blocks[static_cast<size_t>(from >> 2)];
  Block& b = m_blocks[static_cast<size_t>(to >> 2)];
  const int i = from & 3, j = to & 3;
  b.px[j] = a.px[i];
  b.py[j] = a.py[i];
  b.pz[j] = a.pz[i];
  b.vx[j] = a.vx[i];
  b.vy[j] = a.vy[i];
  b.vz[j] = a.vz[i];
  b.age[j] = a.age[i];
  b.lifetime[j] = a.lifetime[i];
  b.size[j] = a.size[i];
  m_colors[static_cast<size_t>(to)] = m_colors[static_cast<size_t>(from)];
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
  count = std::min(count, m_capacity - m_count);
  if (count <= 0 || m_main.startLifetime <= 0) return;
  const SpawnFrame f = spawnFrame();
  for (int i = 0; i < count; ++i) spawnOne(f);
}

ParticleSystem::SpawnFrame ParticleSystem::spawnFrame() {
  SpawnFrame f;
  if (m_shape.shape == ParticleShape::Cone) {
    if (m_shape.angle != m_spreadAngle) {  // the tangent only when the angle changes
      m_spreadAngle = m_shape.angle;
      m_spread = std::tan(std::clamp(m_shape.angle, 0.0f, 89.0f) * math::kDeg2Rad);
    }
    f.coneSpread = m_spread;
  }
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
  Vec3 v = dir * speed;
  if (m_main.simulationSpace == SimulationSpace::World) {
    pos = transform().transformPoint(pos);
    v = f.rotation * dir * speed;
  }
  const int i = m_count++;
  Block& b = m_blocks[static_cast<size_t>(i >> 2)];
  const int l = i & 3;
  b.px[l] = pos.x;
  b.py[l] = pos.y;
  b.pz[l] = pos.z;
  b.vx[l] = v.x;
  b.vy[l] = v.y;
  b.vz[l] = v.z;
  b.age[l] = 0;
  b.lifetime[l] = m_main.startLifetime;
  b.size[l] = m_main.startSize;
  m_colors[static_cast<size_t>(i)] = m_main.startColor;
}

void ParticleSystem::simulate(float dt) {
  if (dt < 0) dt = 0;
  Vec3 g(0, -kGravity * m_main.gravityModifier, 0);
  if (m_main.simulationSpace == SimulationSpace::Local && g.y != 0) {
    const Transform& t = transform();
    g = glm::inverse(t.rotation()) * g;
    const Vec3 s = t.lossyScale();
    g = Vec3(s.x != 0 ? g.x / s.x : 0, s.y != 0 ? g.y / s.y : 0, s.z != 0 ? g.z / s.z : 0);
  }

  // Age and move every particle, four at a time, noting the blocks where one died. The dead
  // are moved and integrated like the rest and taken out afterwards: each particle is still
  // aged and moved once, and its numbers are those of moving it alone.
  using lanes::Lanes;
  const int blocks = (m_count + 3) >> 2;
  int flagged = 0;
  Block* pool = m_blocks.data();
  const Lanes dtv = lanes::splat(dt);
  if (g != Vec3(0.0f)) {
    // Exact for constant gravity, so the fall does not depend on the frame rate.
    const Vec3 h = g * (0.5f * dt), s = g * dt;
    const Lanes hx = lanes::splat(h.x), hy = lanes::splat(h.y), hz = lanes::splat(h.z);
    const Lanes sx = lanes::splat(s.x), sy = lanes::splat(s.y), sz = lanes::splat(s.z);
    for (int k = 0; k < blocks; ++k) {
      Block& b = pool[k];
      const Lanes age = lanes::load(b.age) + dtv;
      const Lanes vx = lanes::load(b.vx), vy = lanes::load(b.vy), vz = lanes::load(b.vz);
      lanes::store(b.age, age);
      lanes::store(b.px, lanes::load(b.px) + (vx + hx) * dtv);
      lanes::store(b.py, lanes::load(b.py) + (vy + hy) * dtv);
      lanes::store(b.pz, lanes::load(b.pz) + (vz + hz) * dtv);
      lanes::store(b.vx, vx + sx);
      lanes::store(b.vy, vy + sy);
      lanes::store(b.vz, vz + sz);
      if (lanes::anyAtLeast(age, lanes::load(b.lifetime)))
        m_flagged[static_cast<size_t>(flagged++)] = static_cast<std::uint16_t>(k);
    }
  } else {  // most effects (flames, jets) fly straight
    for (int k = 0; k < blocks; ++k) {
      Block& b = pool[k];
      const Lanes age = lanes::load(b.age) + dtv;
      lanes::store(b.age, age);
      lanes::store(b.px, lanes::load(b.px) + lanes::load(b.vx) * dtv);
      lanes::store(b.py, lanes::load(b.py) + lanes::load(b.vy) * dtv);
      lanes::store(b.pz, lanes::load(b.pz) + lanes::load(b.vz) * dtv);
      if (lanes::anyAtLeast(age, lanes::load(b.lifetime)))
        m_flagged[static_cast<size_t>(flagged++)] = static_cast<std::uint16_t>(k);
    }
  }
  removeDead(flagged);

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
  refreshBounds();
}

void ParticleSystem::removeDead(int flaggedBlocks) {
  // The order one pass front to back leaves, the last particle taking each dead one's place
  // (and itself checked there): positions outside the noted blocks held no dead particle.
  for (int f = 0; f < flaggedBlocks; ++f) {
    const int first = m_flagged[static_cast<size_t>(f)] * 4;
    if (first >= m_count) return;
    for (int i = first; i < first + 4 && i < m_count; ++i) {
      for (;;) {
        const Block& b = m_blocks[static_cast<size_t>(i >> 2)];
        if (b.age[i & 3] < b.lifetime[i & 3]) break;
        moveParticle(--m_count, i);
        if (i >= m_count) break;
      }
    }
  }
}

void ParticleSystem::refreshBounds() {
  if (m_count == 0) {
    m_bounds = {};
    return;
  }
  // The box of what lives, in simulation space: whole blocks four wide, then the last lanes.
  constexpr float kBig = std::numeric_limits<float>::max();
  using lanes::Lanes;
  Lanes mnx = lanes::splat(kBig), mny = mnx, mnz = mnx;
  Lanes mxx = lanes::splat(-kBig), mxy = mxx, mxz = mxx, ms = lanes::splat(0);
  const int full = m_count >> 2;
  const Block* pool = m_blocks.data();
  for (int k = 0; k < full; ++k) {
    const Block& b = pool[k];
    const Lanes x = lanes::load(b.px), y = lanes::load(b.py), z = lanes::load(b.pz);
    mnx = lanes::min(x, mnx);
    mny = lanes::min(y, mny);
    mnz = lanes::min(z, mnz);
    mxx = lanes::max(x, mxx);
    mxy = lanes::max(y, mxy);
    mxz = lanes::max(z, mxz);
    ms = lanes::max(lanes::load(b.size), ms);
  }
  Vec3 mn(kBig), mx(-kBig);
  float maxSize = 0;
  for (int l = 0; l < 4; ++l) {
    mn = glm::min(mn, Vec3(mnx[l], mny[l], mnz[l]));
    mx = glm::max(mx, Vec3(mxx[l], mxy[l], mxz[l]));
    maxSize = std::max(maxSize, ms[l]);
  }
  for (int i = full * 4; i < m_count; ++i) {
    const Block& b = pool[full];
    const int l = i & 3;
    mn = glm::min(mn, Vec3(b.px[l], b.py[l], b.pz[l]));
    mx = glm::max(mx, Vec3(b.px[l], b.py[l], b.pz[l]));
    maxSize = std::max(maxSize, b.size[l]);
  }
  const float grow = maxSize * std::max(1.0f, m_lifetime.endSize) * 0.5f;
  m_bounds = Bounds::fromMinMax(mn - Vec3(grow), mx + Vec3(grow));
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
