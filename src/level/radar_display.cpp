#include "src/level/radar_display.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "src/level/checkpoint_manager.h"
#include "src/level/spawn_manager.h"
#include "src/level/vehicle_container.h"

using eng::Vec2;
using eng::Vec3;

Vec2 RadarDisplay::toRadar(const Vec3& plane, const Vec3& forward, const Vec3& point, float range, float radius,
                           bool pin, bool* inRange) {
  Vec3 f{forward.x, 0, forward.z};
  const float fl = glm::length(f);
  f = fl > 1e-5f ? f / fl : Vec3(0, 0, 1);
  const Vec3 right{f.z, 0, -f.x};
  range = std::max(range, 1.0f);  // a range of nothing would divide by zero
  const Vec3 d = point - plane;
  Vec2 p{glm::dot(d, right), glm::dot(d, f)};
  const float dist = glm::length(p);
  const bool within = dist <= range;
  if (inRange) *inRange = within;
  p *= radius / range;
  if (!within && pin && dist > 0) p *= range / dist;  // onto the rim
  return p;
}

bool RadarDisplay::maybeInRange(const Vec3& plane, const Vec3& point) const {
  // On the ground the distance is the same whichever way the radar turns: a point well beyond
  // the range needs no turning to know it is not drawn. The margin keeps every point the exact
  // test could call in range on this side.
  const float r = std::max(range, 1.0f);
  const float dx = point.x - plane.x, dz = point.z - plane.z;
  return dx * dx + dz * dz <= r * r * 1.01f + 1.0f;
}

void RadarDisplay::onEnable() {
  if (m_minesFound) return;
  m_minesFound = true;
  for (eng::GameObject* m : world().findAllWithTag("Landmine")) m_mines.emplace_back(m);
}

bool RadarDisplay::placeMark(eng::ui::RectTransform* mark, const Vec3& plane, const Vec3& forward, const Vec3* point,
                             bool pin) {
  if (!mark) return false;
  bool inRange = false;
  const bool show = point != nullptr;
  Vec2 p{0.0f};
  if (show) p = toRadar(plane, forward, *point, range, radius, pin, &inRange);
  const bool visible = show && (pin || inRange);
  eng::GameObject& go = mark->gameObject();
  if (go.activeSelf() != visible) go.setActive(visible);
  if (visible) mark->setAnchoredPosition(p);
  return visible;
}

void RadarDisplay::lateUpdate() {
  const VehicleContainer* vc = VehicleContainer::instance.get();
  const eng::GameObject* planeObject = vc ? vc->getCurrentGameobject() : nullptr;
  if (!planeObject) return;
  const eng::Transform& pt = planeObject->transform();
  const Vec3 plane = pt.position();
  const Vec3 forward = pt.rotation() * eng::math::forward();

  const CheckpointManager* cm = CheckpointManager::instance.get();
  const Checkpoint* current = cm ? cm->currentGate() : nullptr;
  const Checkpoint* next = cm ? cm->nextGate() : nullptr;
  Vec3 at{0.0f};
  if (current) at = current->transform().position();
  placeMark(currentGate.get(), plane, forward, current ? &at : nullptr, true);
  if (next) at = next->transform().position();
  placeMark(nextGate.get(), plane, forward, next ? &at : nullptr, true);

  size_t used = 0;
  for (const eng::Ref<eng::GameObject>& m : m_mines) {
    if (used >= mineMarks.size()) break;
    const eng::GameObject* mine = m.get();
    if (!mine || !mine->activeInHierarchy()) continue;
    at = mine->transform().position();
    if (!maybeInRange(plane, at)) continue;
    if (placeMark(mineMarks[used].get(), plane, forward, &at, false)) ++used;
  }
  for (; used < mineMarks.size(); ++used) placeMark(mineMarks[used].get(), plane, forward, nullptr, false);

  used = 0;
  if (const SpawnManager* sm = SpawnManager::instance.get())
    for (const eng::Ref<AISpawner>& s : sm->spawners) {
      const AISpawner* spawner = s.get();
      if (!spawner) continue;
      for (const eng::Ref<eng::GameObject>& v : spawner->spawned()) {
        if (used >= trafficMarks.size()) break;
        const eng::GameObject* car = v.get();
        if (!car || !car->activeInHierarchy()) continue;
        at = car->transform().position();
        if (!maybeInRange(plane, at)) continue;
        if (placeMark(trafficMarks[used].get(), plane, forward, &at, false)) ++used;
      }
    }
  for (; used < trafficMarks.size(); ++used) placeMark(trafficMarks[used].get(), plane, forward, nullptr, false);
}
