#include "src/level/radar_display.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/game_object.h"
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

void RadarDisplay::onEnable() {
  if (m_minesFound) return;
  m_minesFound = true;
  for (eng::GameObject* m : world().findAllWithTag("Landmine")) {
    const Vec3 at = m->transform().position();
    m_mines.push_back({m, at});
    m_mineSpots.push_back({at.x, at.z});
  }
}

bool RadarDisplay::placeMark(eng::ui::RectTransform* mark, Vec2& written, const Frame& frame, const Vec3* point,
                             bool pin) {
  if (!mark) return false;
  bool inRange = false;
  Vec2 p{0.0f};
  if (point) p = frame.place(*point, pin, &inRange);
  const bool visible = point && (pin || inRange);
  eng::GameObject& go = mark->gameObject();
  if (go.activeSelf() != visible) go.setActive(visible);
  // A mark already where it belongs is left alone (a still plane, a pinned gate dead ahead). The
  // bits are compared, so a -0 after a 0 is still written, as before.
  if (visible && std::bit_cast<std::uint64_t>(p) != std::bit_cast<std::uint64_t>(written)) {
    mark->setAnchoredPosition(p);
    written = p;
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

  const float reach = reach2();
  size_t used = 0;
  const Spot* spots = m_mineSpots.data();
  const size_t minePool = mineMarks.size(), trafficPool = trafficMarks.size();
  for (size_t i = 0, n = m_mineSpots.size(); i < n; ++i) {
    if (!maybeInRange(plane.x, plane.z, spots[i].x, spots[i].z, reach)) continue;  // most mines are far
    if (used >= minePool) break;
    const Mine& m = m_mines[i];
    const eng::GameObject* mine = m.object.get();
    if (!mine || !mine->activeInHierarchy()) continue;
    if (placeMark(mineMarks[used].get(), written[2 + used], frame, &m.position, false)) ++used;
  }
  hideFrom(mineMarks, used, m_minesShown);

  used = 0;
  Vec2* traffic = written + 2 + minePool;
  if (const SpawnManager* sm = SpawnManager::instance.get())
    for (const eng::Ref<AISpawner>& s : sm->spawners) {
      const AISpawner* spawner = s.get();
      if (!spawner) continue;
      for (const eng::Ref<eng::GameObject>& v : spawner->liveVehicles()) {
        if (used >= trafficPool) break;
        const eng::GameObject* car = v.get();
        if (!car || !car->activeInHierarchy()) continue;
        at = car->transform().position();
        if (!maybeInRange(plane.x, plane.z, at.x, at.z, reach)) continue;
        if (placeMark(trafficMarks[used].get(), traffic[used], frame, &at, false)) ++used;
      }
    }
  hideFrom(trafficMarks, used, m_trafficShown);
}
