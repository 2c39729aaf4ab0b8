// The life on a level's roads: one traffic spawner per road (cars, trucks and buses drawn at
// random from the templates below), cars driving over every bridge, and parked cars in lay-bys
// beside the roads.
//
// Traffic per level (per road; every level has two roads of about 7.5 km): spawnCount
// 20 + 2 × level (22 on level 1 .. 40 on level 10, 24 in free mode), `gap` = 2000 / spawnCount
// − 10 thousandths (80 .. 40), so the vehicles spread over about the whole road; directions
// alternate from road to road. Two cars each way on every bridge (one or two per level); a
// lay-by of 4 parked cars every ~1.9 km of road (16 per level). Parked cars are always drawn:
// proximity spheres around them would put every passing car inside a large trigger each step.
#pragma once

#include "engine/core/world.h"

namespace content::levels {

class Landscape;

struct TrafficPlan {
  int spawnCount = 0;  // per road
  int gap = 40;        // thousandths of the road
};
TrafficPlan trafficPlan(int levelNumber);  // 0 = free mode

// Templates of the traffic vehicles, all tagged "AI", each with its path follower.
eng::Template carTemplate(int colour);  // 0..3
eng::Template truckTemplate();
eng::Template busTemplate();

// The "Traffic" object: SpawnManager with one spawner per road, the bridge cars, the parked cars.
eng::GameObject* buildTraffic(eng::World& w, const Landscape& land, int levelNumber);

}  // namespace content::levels
