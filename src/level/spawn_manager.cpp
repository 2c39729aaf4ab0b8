/*
 * Fills roads with traffic and tracks which vehicles are active. SpawnManager starts its spawners
 * in order; each spawner picks random templates, sets the copies along its path and gives each a
 * SpawnedVehicle. That component's enable and disable callbacks lead back to the spawner, which
 * updates two parallel lists sorted by spawn index.
 */
#include "src/level/spawn_manager.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/json_util.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "src/level/spline_path.h"

void SpawnManager::awake() {
  if (!instance) instance = this;
}

void SpawnManager::start() {
  for (const eng::Ref<AISpawner>& s : spawners)
    if (AISpawner* spawner = s.get()) spawner->start();
}

void AISpawner::start() {
  if (spawnCount <= 0) return;
  SplineComputer* path = splineComputer.get();
  if (vehicles.empty() || !path || !path->valid()) {
    eng::log::warning("AISpawner -- " + gameObject().name() + " has " +
                      (vehicles.empty() ? std::string("no vehicle templates") : std::string("no road path")) +
                      ", nothing spawned");
    return;
  }
  // The random spacing is drawn from [10, gap]; a smaller gap would make that range empty.
  const int upper = std::max<std::int32_t>(gap, 10);
  if (gap < 10) eng::log::warning("AISpawner -- " + gameObject().name() + " gap below 10, spacing 10 used");
  const size_t room = m_spawned.size() + static_cast<size_t>(spawnCount);
  m_spawned.reserve(room);
  m_live.reserve(room);
  m_liveIndex.reserve(room);
  for (std::int32_t i = 0; i < spawnCount; ++i) {
    const int pick = eng::random::range(0, static_cast<int>(vehicles.size()));
    eng::GameObject* copy =
        world().instantiate(vehicles[static_cast<size_t>(pick)], eng::Vec3(0.0f), eng::Quat(1, 0, 0, 0));
    if (!copy) continue;
    auto* follower = copy->getComponent<SplineFollower>();
    const int r = eng::random::range(10, upper + 1);  // both ends included
    const float position = nextPosition(startingPoint, i, upper, r);
    startingPoint = position;
    if (follower) {
      follower->setSpline(path);
      follower->setDirection(IncomingDirection ? -1 : 1);
      follower->setPercent(position);
    }
    // The index is the list's size before the vehicle is appended, so it matches the vehicle's
    // place in m_spawned. The loop counter would not do: it also counts copies that failed and
    // were skipped.
    copy->addComponent<SpawnedVehicle>(this, static_cast<std::int32_t>(m_spawned.size()));
    m_spawned.emplace_back(copy);
    startRoutine(delayedCollisionEnabled(eng::Ref<eng::GameObject>(copy)));
  }
}

// A binary search keeps spawn order whatever order vehicles return in. With 0, 2 and 5 live, a
// returning 3 goes in at offset 2 of both lists. An index already present is left alone, so no
// vehicle is listed twice.
void AISpawner::vehicleCameBack(std::int32_t index, eng::GameObject& vehicle) {
  const auto at = std::lower_bound(m_liveIndex.begin(), m_liveIndex.end(), index);
  if (at != m_liveIndex.end() && *at == index) return;
  // Worked out before the insert below, which may invalidate the iterator.
  const auto offset = at - m_liveIndex.begin();
  m_liveIndex.insert(at, index);
  m_live.insert(m_live.begin() + offset, eng::Ref<eng::GameObject>(&vehicle));
}

void AISpawner::vehicleWent(std::int32_t index) {
  const auto at = std::lower_bound(m_liveIndex.begin(), m_liveIndex.end(), index);
  if (at == m_liveIndex.end() || *at != index) return;
  m_live.erase(m_live.begin() + (at - m_liveIndex.begin()));
  m_liveIndex.erase(at);
}

void SpawnedVehicle::onEnable() {
  if (AISpawner* s = m_spawner.get()) s->vehicleCameBack(m_index, gameObject());
}

void SpawnedVehicle::onDisable() {
  if (AISpawner* s = m_spawner.get()) s->vehicleWent(m_index);
}

// From 0.98 with a gap of 40, the first vehicle lands at 1.02 and wraps to 0.02; a draw of 25 then
// puts the second at 0.045. Only one lap is taken off, so the result stays within the path only if
// the start is in 0..1 and the spacing is at most 1000 thousandths.
float AISpawner::nextPosition(float from, std::int32_t index, std::int32_t gap, int r) {
  const float spacing = static_cast<float>(index == 0 ? gap : r) / 1000.0f;
  const float position = from + spacing;
  return position > 1.0f ? position - 1.0f : position;
}

// A vehicle destroyed within the second, or one without a mesh collider, is passed over.
eng::Routine AISpawner::delayedCollisionEnabled(eng::Ref<eng::GameObject> vehicle) {
  co_await eng::seconds(1.0f);
  if (eng::GameObject* v = vehicle.get())
    if (auto* mesh = v->getComponent<eng::MeshCollider>()) mesh->setTrigger(false);
}

void AISpawner::describe(nlohmann::ordered_json& out) const {
  out["startingPoint"] = eng::round3(startingPoint);
  out["spawnCount"] = spawnCount;
  out["gap"] = gap;
  out["incoming"] = IncomingDirection;
  out["spawned"] = m_spawned.size();
}
