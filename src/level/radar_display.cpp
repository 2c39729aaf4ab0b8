#include "src/level/radar_display.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/lanes.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "src/level/checkpoint_manager.h"
#include "src/level/spawn_manager.h"
#include "src/level/vehicle_container.h"

using eng::Vec2;
using eng::Vec3;

RadarDisplay::Frame::Frame(const Vec3& plane_, const Vec3& forward, float range_, float radius_)
    : plane(plane_), range(std::max(range_, 1.0f)), radius(radius_) {  // a range of nothing would divide by zero
  f = Vec3{forward.x, 0, forward.z};
  const float fl = glm::length(f);
  f = fl > 1e-5f ? f / fl : Vec3(0, 0, 1);
  right = Vec3{f.z, 0, -f.x};
  scale = radius / range;
}

Vec2 RadarDisplay::toRadar(const Vec3& plane, const Vec3& forward, const Vec3& point, float range, float radius,
                           bool pin, bool* inRange) {
  return Frame(plane, forward, range, radius).place(point, pin, inRange);
}

void RadarDisplay::Spots::add(const Vec3& p) {
  if (count % 4 == 0) {  // a new block of four, padded until it fills
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (std::vector<float>* row : {&x, &y, &z}) row->insert(row->end(), 4, nan);
  }
  x[count] = p.x;
  y[count] = p.y;
  z[count] = p.z;
  ++count;
}

void RadarDisplay::Spots::clear() {
  x.clear();
  y.clear();
  z.clear();
  count = 0;
}

namespace {
using eng::lanes::Lanes;
using eng::lanes::splat;

Lanes sqrt4(Lanes v) {
#if defined(__SSE__)
  return _mm_sqrt_ps(v);
#else
  return Lanes{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}
}  // namespace

unsigned RadarDisplay::placeFour(const Frame& frame, const Spots& spots, size_t first, float x[4], float y[4]) {
  // Lane by lane what Frame::place works out: the offset, glm's dot products summed in its order
  // ((x + y) + z, the y terms kept: they decide the sign of a zero), the length through one
  // rounded square root, then the scale.
  const Lanes dx = eng::lanes::load(&spots.x[first]) - splat(frame.plane.x);
  const Lanes dy = eng::lanes::load(&spots.y[first]) - splat(frame.plane.y);
  const Lanes dz = eng::lanes::load(&spots.z[first]) - splat(frame.plane.z);
  const Lanes px = (dx * splat(frame.right.x) + dy * splat(frame.right.y)) + dz * splat(frame.right.z);
  const Lanes py = (dx * splat(frame.f.x) + dy * splat(frame.f.y)) + dz * splat(frame.f.z);
  const Lanes dist = sqrt4(px * px + py * py);
  const unsigned within = eng::lanes::bits(dist <= splat(frame.range));
  if (within) {
    eng::lanes::store(x, px * splat(frame.scale));
    eng::lanes::store(y, py * splat(frame.scale));
  }
  return within;
}

void RadarDisplay::onEnable() {
  if (m_minesFound) return;
  m_minesFound = true;
  for (eng::GameObject* m : world().findAllWithTag("Landmine")) {
    m_mines.emplace_back(m);
    m_mineSpots.add(m->transform().position());
  }
  // Room for every mine, so picking the near ones again never allocates mid-flight.
  for (std::vector<float>* row : {&m_nearSpots.x, &m_nearSpots.y, &m_nearSpots.z}) row->reserve(m_mineSpots.x.size());
  m_nearMines.reserve(m_mines.size());
}

void RadarDisplay::pickNearMines(const Frame& frame) {
  const float mx = frame.plane.x - m_nearX, mz = frame.plane.z - m_nearZ;
  if (frame.range == m_nearRange && mx * mx + mz * mz <= kNearSlack * kNearSlack) return;
  m_nearX = frame.plane.x;
  m_nearZ = frame.plane.z;
  m_nearRange = frame.range;
  const float reach = (frame.range + kNearReach) * (frame.range + kNearReach);
  m_nearSpots.clear();
  m_nearMines.clear();
  for (size_t i = 0; i < m_mineSpots.count; ++i)
    if (maybeInRange(m_nearX, m_nearZ, m_mineSpots.x[i], m_mineSpots.z[i], reach)) {
      m_nearSpots.add({m_mineSpots.x[i], m_mineSpots.y[i], m_mineSpots.z[i]});
      m_nearMines.push_back(static_cast<std::uint32_t>(i));
    }
}

// Inlined where it is called: it runs for every mark of every frame.
[[gnu::always_inline]] inline void RadarDisplay::showAt(eng::ui::RectTransform& mark, Vec2& written, Vec2 p) {
  eng::GameObject& go = mark.gameObject();
  if (!go.activeSelf()) go.setActive(true);
  // A mark already where it belongs is left alone (a still plane, a pinned gate dead ahead). The
  // bits are compared, so a -0 after a 0 is still written.
  if (std::bit_cast<std::uint64_t>(p) != std::bit_cast<std::uint64_t>(written)) {
    mark.setAnchoredPosition(p);
    written = p;
  }
}

bool RadarDisplay::placeMark(eng::ui::RectTransform* mark, Vec2& written, const Frame& frame, const Vec3* point,
                             bool pin) {
  if (!mark) return false;
  bool inRange = false;
  Vec2 p{0.0f};
  if (point) p = frame.place(*point, pin, &inRange);
  const bool visible = point && (pin || inRange);
  if (visible) {
    showAt(*mark, written, p);
  } else if (mark->gameObject().activeSelf()) {
    mark->gameObject().setActive(false);
  }
  return visible;
}

void RadarDisplay::hideFrom(const std::vector<eng::Ref<eng::ui::RectTransform>>& pool, size_t used, size_t& shown) {
  // Marks past the ones shown last time were hidden then and nothing shows them since.
  for (size_t i = used; i < std::min(shown, pool.size()); ++i)
    if (eng::ui::RectTransform* mark = pool[i].get())
      if (mark->gameObject().activeSelf()) mark->gameObject().setActive(false);
  shown = used;
}

void RadarDisplay::resolve() {
  if (m_resolvedAt == eng::handles::deaths() && m_mineMarks.size() == mineMarks.size() &&
      m_trafficMarks.size() == trafficMarks.size())
    return;
  m_resolvedAt = eng::handles::deaths();
  m_mineObjects.resize(m_mines.size());
  for (size_t i = 0; i < m_mines.size(); ++i) m_mineObjects[i] = m_mines[i].get();
  m_mineMarks.resize(mineMarks.size());
  for (size_t i = 0; i < mineMarks.size(); ++i) m_mineMarks[i] = mineMarks[i].get();
  m_trafficMarks.resize(trafficMarks.size());
  for (size_t i = 0; i < trafficMarks.size(); ++i) m_trafficMarks[i] = trafficMarks[i].get();
}

size_t RadarDisplay::placeMines(const Frame& frame, Vec2* written) {
  // The mines near the plane are turned onto the radar four at a time (as cheap as a range test
  // on the ground first); the active ones in range take the pool's marks in the scene's order.
  size_t used = 0;
  const size_t pool = mineMarks.size();
  float x[4], y[4];
  pickNearMines(frame);
  for (size_t first = 0; first < m_nearSpots.count && used < pool; first += 4) {
    for (unsigned within = placeFour(frame, m_nearSpots, first, x, y); within; within &= within - 1) {
      const int k = std::countr_zero(within);
      const eng::GameObject* mine = m_mineObjects[m_nearMines[first + static_cast<size_t>(k)]];
      if (!mine || !mine->activeInHierarchy()) continue;
      eng::ui::RectTransform* mark = m_mineMarks[used];
      if (!mark) return used;  // a pool with a hole shows nothing past it
      showAt(*mark, written[used], {x[k], y[k]});
      if (++used == pool) break;
    }
  }
  return used;
}

size_t RadarDisplay::placeTraffic(const Frame& frame, Vec2* written) {
  const SpawnManager* sm = SpawnManager::instance.get();
  if (!sm) return 0;
  const float reach = reach2();
  size_t used = 0;
  const size_t pool = trafficMarks.size();
  for (const eng::Ref<AISpawner>& s : sm->spawners) {
    const AISpawner* spawner = s.get();
    if (!spawner) continue;
    for (const eng::Ref<eng::GameObject>& v : spawner->liveVehicles()) {
      if (used >= pool) return used;
      const eng::GameObject* car = v.get();
      if (!car || !car->activeInHierarchy()) continue;
      const Vec3 at = car->transform().position();
      if (!maybeInRange(frame.plane.x, frame.plane.z, at.x, at.z, reach)) continue;  // most cars are far
      bool inRange = false;
      const Vec2 p = frame.place(at, false, &inRange);
      if (!inRange) continue;
      eng::ui::RectTransform* mark = m_trafficMarks[used];
      if (!mark) return used;
      showAt(*mark, written[used], p);
      ++used;
    }
  }
  return used;
}

void RadarDisplay::lateUpdate() {
  const VehicleContainer* vc = VehicleContainer::instance.get();
  const eng::GameObject* planeObject = vc ? vc->getCurrentGameobject() : nullptr;
  if (!planeObject) return;
  const eng::Transform& pt = planeObject->transform();
  const Vec3 plane = pt.position();
  const size_t marks = 2 + mineMarks.size() + trafficMarks.size();
  if (m_written.size() != marks) m_written.assign(marks, Vec2(std::numeric_limits<float>::quiet_NaN()));
  Vec2* written = m_written.data();
  const Frame frame(plane, pt.rotation() * eng::math::forward(), range, radius);

  const CheckpointManager* cm = CheckpointManager::instance.get();
  const Checkpoint* current = cm ? cm->currentGate() : nullptr;
  const Checkpoint* next = cm ? cm->nextGate() : nullptr;
  Vec3 at{0.0f};
  if (current) at = current->transform().position();
  placeMark(currentGate.get(), written[0], frame, current ? &at : nullptr, true);
  if (next) at = next->transform().position();
  placeMark(nextGate.get(), written[1], frame, next ? &at : nullptr, true);

  resolve();
  hideFrom(mineMarks, placeMines(frame, written + 2), m_minesShown);
  hideFrom(trafficMarks, placeTraffic(frame, written + 2 + mineMarks.size()), m_trafficShown);
}
