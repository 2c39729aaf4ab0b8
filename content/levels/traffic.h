// The life on a level's roads: one traffic spawner per road (cars, trucks and buses drawn at
// random from the templates below), cars driving over every bridge, and parked cars in lay-bys
// beside the roads, drawn only while the plane is near.
//
// Traffic per level (per road): spawnCount 20 + 2 × level (22 on level 1 .. 40 on level 10,
// 24 in free mode), `gap` chosen so that the vehicles spread over the whole road; directions
// alternate from road to road. Two cars each way on every bridge; a lay-by of 4 parked cars
// every ~1.9 km of road.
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
