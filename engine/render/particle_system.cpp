#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "engine/core/json_util.h"
#include "engine/core/lanes.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace eng {

namespace {
constexpr float kGravity = 9.81f;
constexpr float kTau = 6.28318530718f;
}  // namespace

namespace {
// xorshift32: cheap, allocation-free, and the same sequence for the same creation order.
float random01(std::uint32_t& seed) {
  std::uint32_t x = seed;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  seed = x;
  return static_cast<float>(x >> 8) * (1.0f / 16777216.0f);
}
}  // namespace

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
  p.position = Vec3(b.row[kPx][l], b.row[kPy][l], b.row[kPz][l]);
  p.velocity = Vec3(b.row[kVx][l], b.row[kVy][l], b.row[kVz][l]);
  p.age = b.row[kAge][l];
  p.lifetime = b.row[kLifetime][l];
  p.size = b.row[kSize][l];
  p.color = m_colors[static_cast<size_t>(i)];
  return p;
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
  if (clearParticles) clear();
}

void ParticleSystem::clear() {
  m_count = 0;
  keepBoundsMode();
}

Mat4 ParticleSystem::simulationToWorld() const {
  return m_main.simulationSpace == SimulationSpace::Local ? transform().localToWorldMatrix() : Mat4(1.0f);
}

void ParticleSystem::emit(int count) {
  emitInto(count);
  keepBoundsMode();
}

void ParticleSystem::emitInto(int count) {
  ensurePool();
  // Nothing is drawn from the random sequence for a particle that does not fit.
  count = std::min(count, m_capacity - m_count);
  if (count <= 0 || m_main.startLifetime <= 0) return;
  const SpawnFrame f = spawnFrame();
  // What every particle of the call is made from, read once; the shape and the space are decided
  // once per call, not per particle.
  const float radius = m_shape.radius, spread = f.coneSpread;
  const float startSpeed = m_main.startSpeed, speedSpread = m_main.speedSpread;
  const float lifetime = m_main.startLifetime, size = m_main.startSize;
  const Color color = m_main.startColor;
  const Transform& t = transform();
  std::uint32_t seed = m_seed;
  Block* b = m_blocks.data() + (m_count >> 2);
  Color* c = m_colors.data() + m_count;
  int l = m_count & 3;
  auto run = [&](auto cone, auto inWorld) {
    for (int n = 0; n < count; ++n) {
      Vec3 pos, dir;
      if constexpr (decltype(cone)::value) {
        // A point on the base disc, heading out through the matching point of the cone's spread.
        const float a = random01(seed) * kTau, rr = std::sqrt(random01(seed));
        const Vec2 disc(std::cos(a) * rr, std::sin(a) * rr);
        pos = Vec3(disc.x * radius, disc.y * radius, 0);
        dir = glm::normalize(Vec3(disc.x * spread, disc.y * spread, 1.0f));
      } else {
        const float z = random01(seed) * 2.0f - 1.0f, a = random01(seed) * kTau,
                    s = std::sqrt(std::max(0.0f, 1.0f - z * z));
        dir = Vec3(s * std::cos(a), s * std::sin(a), z);
        pos = dir * (radius * std::cbrt(random01(seed)));
      }
      const float speed = startSpeed * (1.0f - speedSpread * random01(seed));
      Vec3 v;
      if constexpr (decltype(inWorld)::value) {
        pos = t.transformPoint(pos);
        v = f.rotation * dir * speed;
      } else {
        v = dir * speed;
      }
      b->row[kPx][l] = pos.x;
      b->row[kPy][l] = pos.y;
      b->row[kPz][l] = pos.z;
      b->row[kVx][l] = v.x;
      b->row[kVy][l] = v.y;
      b->row[kVz][l] = v.z;
      b->row[kAge][l] = 0;
      b->row[kLifetime][l] = lifetime;
      b->row[kSize][l] = size;
      *c++ = color;
      if (++l == 4) {
        l = 0;
        ++b;
      }
    }
  };
  const bool cone = m_shape.shape == ParticleShape::Cone;
  if (m_main.simulationSpace == SimulationSpace::World) {
    if (cone)
      run(std::true_type{}, std::true_type{});
    else
      run(std::false_type{}, std::true_type{});
  } else {
    if (cone)
      run(std::true_type{}, std::false_type{});
    else
      run(std::false_type{}, std::false_type{});
  }
  m_count += count;
  m_seed = seed;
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

void ParticleSystem::simulate(float dt) {
  if (dt < 0) dt = 0;
  if (m_count > 0) move(dt);
  emitFor(dt);
  if (m_playing && !m_cycleEmitting && m_count == 0) m_playing = false;
  refreshBounds();
  keepBoundsMode();
}

void ParticleSystem::move(float dt) {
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
      const Lanes age = lanes::load(b.row[kAge]) + dtv;
      const Lanes vx = lanes::load(b.row[kVx]), vy = lanes::load(b.row[kVy]), vz = lanes::load(b.row[kVz]);
      lanes::store(b.row[kAge], age);
      lanes::store(b.row[kPx], lanes::load(b.row[kPx]) + (vx + hx) * dtv);
      lanes::store(b.row[kPy], lanes::load(b.row[kPy]) + (vy + hy) * dtv);
      lanes::store(b.row[kPz], lanes::load(b.row[kPz]) + (vz + hz) * dtv);
      lanes::store(b.row[kVx], vx + sx);
      lanes::store(b.row[kVy], vy + sy);
      lanes::store(b.row[kVz], vz + sz);
      if (lanes::anyAtLeast(age, lanes::load(b.row[kLifetime])))
        m_flagged[static_cast<size_t>(flagged++)] = static_cast<std::uint16_t>(k);
    }
  } else {  // most effects (flames, jets) fly straight
    for (int k = 0; k < blocks; ++k) {
      Block& b = pool[k];
      const Lanes age = lanes::load(b.row[kAge]) + dtv;
      lanes::store(b.row[kAge], age);
      lanes::store(b.row[kPx], lanes::load(b.row[kPx]) + lanes::load(b.row[kVx]) * dtv);
      lanes::store(b.row[kPy], lanes::load(b.row[kPy]) + lanes::load(b.row[kVy]) * dtv);
      lanes::store(b.row[kPz], lanes::load(b.row[kPz]) + lanes::load(b.row[kVz]) * dtv);
      if (lanes::anyAtLeast(age, lanes::load(b.row[kLifetime])))
        m_flagged[static_cast<size_t>(flagged++)] = static_cast<std::uint16_t>(k);
    }
  }
  removeDead(flagged);
}

void ParticleSystem::emitFor(float dt) {
  if (m_playing && m_cycleEmitting) {
    const float duration = std::max(m_main.duration, 1e-3f);
    float remaining = dt;
    while (remaining >= 0) {
      if (m_burstDue) {
        if (m_emission.enabled) emitInto(m_emission.burstCount);
        m_burstDue = false;
      }
      const float step = std::min(remaining, duration - m_time);
      if (m_emission.enabled && m_emission.rateOverTime > 0) {
        m_emitDebt += m_emission.rateOverTime * step;
        const int n = static_cast<int>(m_emitDebt);
        m_emitDebt -= static_cast<float>(n);
        emitInto(n);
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
}

void ParticleSystem::keepBoundsMode() {
  // With no particles there is nothing to draw nor to test against a camera: the system is then
  // a renderer without geometry whose box is worked out once, and the scene leaves it out of
  // its per-pass lists until particles come again.
  const bool empty = m_count == 0;
  if (empty == hasStaticBounds()) return;
  if (empty) invalidateBounds();
  setStaticBounds(empty);
}

void ParticleSystem::removeDead(int flaggedBlocks) {
  // The order one pass front to back leaves, the last particle taking each dead one's place
  // (and itself checked there): positions outside the noted blocks held no dead particle.
  Block* pool = m_blocks.data();
  Color* colors = m_colors.data();
  int count = m_count;
  for (int f = 0; f < flaggedBlocks; ++f) {
    const int first = m_flagged[static_cast<size_t>(f)] * 4;
    Block& b = pool[first >> 2];
    for (int l = 0; l < 4 && first + l < count; ++l) {
      while (b.row[kAge][l] >= b.row[kLifetime][l]) {
        const int last = --count;
        const int i = first + l;
        if (i == last) {  // the dead one was the last: nothing after it to look at
          m_count = count;
          return;
        }
        const Block& from = pool[last >> 2];
        const int k = last & 3;
        b.row[kPx][l] = from.row[kPx][k];
        b.row[kPy][l] = from.row[kPy][k];
        b.row[kPz][l] = from.row[kPz][k];
        b.row[kVx][l] = from.row[kVx][k];
        b.row[kVy][l] = from.row[kVy][k];
        b.row[kVz][l] = from.row[kVz][k];
        b.row[kAge][l] = from.row[kAge][k];
        b.row[kLifetime][l] = from.row[kLifetime][k];
        b.row[kSize][l] = from.row[kSize][k];
        colors[i] = colors[last];
      }
    }
  }
  m_count = count;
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
    const Lanes x = lanes::load(b.row[kPx]), y = lanes::load(b.row[kPy]), z = lanes::load(b.row[kPz]);
    mnx = lanes::min(x, mnx);
    mny = lanes::min(y, mny);
    mnz = lanes::min(z, mnz);
    mxx = lanes::max(x, mxx);
    mxy = lanes::max(y, mxy);
    mxz = lanes::max(z, mxz);
    ms = lanes::max(lanes::load(b.row[kSize]), ms);
  }
  Vec3 mn(lanes::minAcross(mnx), lanes::minAcross(mny), lanes::minAcross(mnz));
  Vec3 mx(lanes::maxAcross(mxx), lanes::maxAcross(mxy), lanes::maxAcross(mxz));
  float maxSize = lanes::maxAcross(ms);
  for (int i = full * 4; i < m_count; ++i) {
    const Block& b = pool[full];
    const int l = i & 3;
    mn = glm::min(mn, Vec3(b.row[kPx][l], b.row[kPy][l], b.row[kPz][l]));
    mx = glm::max(mx, Vec3(b.row[kPx][l], b.row[kPy][l], b.row[kPz][l]));
    maxSize = std::max(maxSize, b.row[kSize][l]);
  }
  const float grow = maxSize * std::max(1.0f, m_lifetime.endSize) * 0.5f;
  m_bounds = Bounds::fromMinMax(mn - Vec3(grow), mx + Vec3(grow));
}

Bounds ParticleSystem::worldBounds() const {
  if (m_count == 0) return {transform().position(), Vec3(0.0f)};
  if (m_main.simulationSpace == SimulationSpace::World) return m_bounds.transformed(Mat4(1.0f));
  return m_bounds.transformed(transform().localToWorldMatrix());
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
