// The things standing on a level's ground, each batched so that a whole level draws in a few
// dozen calls: the terrain in chunks (with their colliders), the water, the roads and bridges,
// towns, forests, radio masts, and the mines. Everything that kills the plane on contact is
// tagged "Player Killer"; mines are tagged "Landmine".
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"

namespace eng {
class World;
class GameObject;
}  // namespace eng

namespace content::levels {

class Landscape;
class WorldRng;

struct Palette {
  eng::Color grass{0.36f, 0.58f, 0.27f, 1};
  eng::Color grassDry{0.62f, 0.66f, 0.33f, 1};
  eng::Color rock{0.50f, 0.47f, 0.43f, 1};
  eng::Color sand{0.80f, 0.74f, 0.52f, 1};
  eng::Color water{0.16f, 0.42f, 0.62f, 1};
  eng::Color foliage{0.18f, 0.40f, 0.20f, 1};
};

struct SceneryMaterials {
  eng::MaterialPtr lit;  // vertex colours, sun and fog
  eng::MaterialPtr water;
  eng::MaterialPtr mine;
  static SceneryMaterials make();
};

eng::GameObject* buildTerrain(eng::World& w, const Landscape& land, const Palette& pal, const SceneryMaterials& m);
eng::GameObject* buildWater(eng::World& w, const Palette& pal, const SceneryMaterials& m);
eng::GameObject* buildRoadsAndBridges(eng::World& w, const Landscape& land, const SceneryMaterials& m);
eng::GameObject* buildTowns(eng::World& w, const Landscape& land, WorldRng& rng, const SceneryMaterials& m);
eng::GameObject* buildForests(eng::World& w, const Landscape& land, WorldRng& rng, const Palette& pal,
                              const SceneryMaterials& m);
// Radio masts: `base` on the ground, `height` tall.
eng::GameObject* buildMasts(eng::World& w, const std::vector<eng::Vec3>& bases, const std::vector<float>& heights,
                            const SceneryMaterials& m);
// One object per mine (each is hidden on its own once touched), all sharing one mesh.
eng::GameObject* buildMines(eng::World& w, const std::vector<eng::Vec3>& positions, const SceneryMaterials& m);

}  // namespace content::levels
