// The five player planes. (The models, colliders and flight components are added as the
// engine's physics and render modules land; the hierarchy and its names are final.)
#include "content/planes/planes.h"

#include <algorithm>

#include "engine/core/world.h"

namespace content {
namespace {
constexpr const char* kNames[] = {"Hornet", "Viper", "Raptor", "Tempest", "Phantom"};

eng::GameObject* child(eng::World& w, eng::GameObject* parent, const char* name, eng::Vec3 pos) {
  auto* go = w.createObject(name, &parent->transform());
  go->transform().setLocalPosition(pos);
  return go;
}
}  // namespace

int planeCount() { return static_cast<int>(std::size(kNames)); }

const char* planeName(int index) { return kNames[std::clamp(index, 0, planeCount() - 1)]; }

eng::GameObject* makePlane(eng::World& w, int index) {
  index = std::clamp(index, 0, planeCount() - 1);
  w.beginBatch();
  auto* plane = w.createObject(planeName(index));
  plane->setTag("Player");
  child(w, plane, "Model", {0, 0, 0});
  child(w, plane, "Fuselage", {0, 0, 0})->setTag("Fuselage");
  child(w, plane, "Wing", {0, 0, 0})->setTag("Wing");
  child(w, plane, "Wheel", {0, -1, 0})->setTag("Wheel");
  child(w, plane, "KillTrigger", {0, 0, 0});
  child(w, plane, "ChasePoint", {0, 4, -16});
  child(w, plane, "CockpitPoint", {0, 1.1f, 3.2f});
  child(w, plane, "CamPivot", {0, 1, 0});
  auto* fx = child(w, plane, "Effects", {0, 0, 0});
  for (const char* n : {"AfterburnerL", "AfterburnerR", "Smoke", "TrailL", "TrailR", "Gear"}) child(w, fx, n, {0, 0, 0});
  w.endBatch();
  return plane;
}

}  // namespace content
