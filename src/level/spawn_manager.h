// Traffic: SpawnManager fills every road of a game-play scene when its play begins, each road
// through its AISpawner.
//
// An AISpawner places `spawnCount` copies of random templates along its road, one after the
// other from `startingPoint`: the first `gap` thousandths of the path further on, each later one
// a random 10..`gap` thousandths after the one before, wrapping past the end to the road's
// start. A new vehicle passes through others for its first second (its collider starts as a
// trigger) and is made solid then.
//
// Bad content spawns what it can and says so in one log line: no templates or a path of fewer
// than two points spawns nothing; a `gap` below 10 spaces the vehicles 10 thousandths apart.
// Every spawned vehicle carries a SpawnedVehicle, which tells its spawner when the vehicle comes
// and goes (shown, hidden, destroyed): the spawner keeps the list of its live vehicles, so that
// whoever looks at the traffic every frame visits only those.
//
// Both are scene objects; a restart reloads the scene and with it the authored starting points.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

class SplineComputer;

class AISpawner : public eng::Component {
 public:
  eng::Ref<SplineComputer> splineComputer;  // the road this spawner fills, authored
  std::vector<eng::Template> vehicles;      // spawned at random
  float startingPoint = 0;                  // fraction of the path; advanced by each spawn
  std::int32_t spawnCount = 0;
  bool IncomingDirection = false;  // true: backward along the path
  std::int32_t gap = 40;           // thousandths of the path

  void start();  // spawns this spawner's vehicles
  // The spacing and wrap rule: where vehicle `index` goes after the one at `from`, given the
  // random draw `r` (used from the second vehicle on).
  static float nextPosition(float from, std::int32_t index, std::int32_t gap, int r);
  eng::Routine delayedCollisionEnabled(eng::Ref<eng::GameObject> vehicle);
  void describe(nlohmann::ordered_json& out) const override;

  const std::vector<eng::Ref<eng::GameObject>>& spawned() const { return m_spawned; }
  // The spawned vehicles active in the scene now, in the order they were spawned.
  const std::vector<eng::Ref<eng::GameObject>>& liveVehicles() const { return m_live; }

 private:
  friend class SpawnedVehicle;
  void vehicleCameBack(std::int32_t index, eng::GameObject& vehicle);
  void vehicleWent(std::int32_t index);

  std::vector<eng::Ref<eng::GameObject>> m_spawned;
  // The live vehicles and their places in m_spawned, side by side and in that order. Room for
  // every vehicle is made when they are spawned, so a vehicle coming or going allocates nothing.
  std::vector<eng::Ref<eng::GameObject>> m_live;
  std::vector<std::int32_t> m_liveIndex;
};

// On a spawned vehicle: keeps its spawner's list of live vehicles up to date.
class SpawnedVehicle : public eng::Component {
 public:
  SpawnedVehicle(AISpawner* spawner, std::int32_t index) : m_spawner(spawner), m_index(index) {}
  void onEnable() override;
  void onDisable() override;

 private:
  eng::Ref<AISpawner> m_spawner;
  std::int32_t m_index;
};

class SpawnManager : public eng::Component {
 public:
  static inline eng::Ref<SpawnManager> instance;

  std::vector<eng::Ref<AISpawner>> spawners;  // authored

  void awake() override;
  void start();  // every spawner, in order
};
