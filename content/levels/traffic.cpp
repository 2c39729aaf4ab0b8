/*
 * buildTraffic hangs everything under one root: a spline and a spawner for each road, then the
 * bridge cars and parked cars, which are placed at once. Spawners receive templates, functions
 * that make one complete vehicle in a world each time they are called, with its physics still
 * switched off. Templates, bridge cars and parked cars draw their car models from the same cache
 * in carModelOf, so a paint's mesh is built once. Models have their nose towards +z and their
 * wheels on y = 0, and the placing code relies on both.
 */
#include "content/levels/traffic.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/levels/landscape.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "src/level/spawn_manager.h"
#include "src/level/spline_path.h"
#include "src/level/traffic_vehicle.h"
#include "src/level/world_objects.h"

namespace content::levels {

using eng::Color;
using eng::Vec3;

namespace {

// Vehicles are drawn a little larger than life so that a car reads as one from 300 m up.
constexpr float kScale = 1.8f;
constexpr float kTrafficSpeed = 19.0f;  // m/s, ~70 km/h: one speed, so nothing drives through another
constexpr float kLane = 3.0f;           // metres right of the centre line
constexpr float kParkedSide = 10.0f;    // lay-bys beside the road

const Color kCarColours[4] = {
    {0.86f, 0.12f, 0.10f, 1}, {0.10f, 0.36f, 0.85f, 1}, {0.96f, 0.96f, 0.94f, 1}, {0.98f, 0.74f, 0.08f, 1}};
const Color kGlass{0.12f, 0.16f, 0.22f, 1}, kTyre{0.06f, 0.06f, 0.07f, 1};

// What the copies of one vehicle share: the drawn mesh and a simple box that stands in for it in
// collisions.
struct VehicleModel {
  eng::MeshPtr mesh;
  std::shared_ptr<const eng::CollisionMesh> hull;
};

// Closes the builder and adds a box hull of the given full width, height and length. The box is
// centred in x and z but starts at y = 0, like the wheels, so a vehicle placed at road height
// stands on the road. The size is passed by hand and must follow any change to the model's boxes.
VehicleModel finish(eng::MeshBuilder& mb, Vec3 size) {
  VehicleModel v;
  v.mesh = mb.build();
  const float x = size.x * 0.5f, y = size.y, z = size.z * 0.5f;
  std::vector<Vec3> p = {{-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z},
                         {-x, y, -z}, {x, y, -z}, {x, y, z}, {-x, y, z}};
  // Two triangles per face, wound counter-clockwise seen from outside; corners 0 to 3 are the
  // bottom, 4 to 7 the top. Keep that winding if the corners are reordered.
  std::vector<std::uint32_t> idx = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
                                    1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};
  v.hull = std::make_shared<eng::CollisionMesh>(std::move(p), std::move(idx));
  return v;
}

// A wheel's centre is at height r and its box is 2r tall, so its underside is at y = 0. The
// positions and r come already scaled, while the wheel's width is scaled here.
void wheels(eng::MeshBuilder& mb, float halfWidth, float r, std::initializer_list<float> zs) {
  for (float z : zs)
    for (float side : {-1.0f, 1.0f}) mb.box({side * halfWidth, r, z}, {0.5f * kScale, 2 * r, 2 * r}, kTyre);
}

VehicleModel carModel(const Color& paint) {
  eng::MeshBuilder mb("Car");
  const float s = kScale;
  mb.box({0, 0.75f * s, 0}, {1.8f * s, 0.8f * s, 4.3f * s}, paint);            // body
  mb.box({0, 1.45f * s, -0.25f * s}, {1.6f * s, 0.6f * s, 2.2f * s}, kGlass);  // cabin
  // The roof's top, 1.77 + 0.03 = 1.8 before scaling, is the hull height given below.
  mb.box({0, 1.77f * s, -0.25f * s}, {1.5f * s, 0.06f * s, 2.0f * s}, paint);  // roof
  wheels(mb, 0.85f * s, 0.35f * s, {1.35f * s, -1.35f * s});
  return finish(mb, {1.9f * s, 1.8f * s, 4.3f * s});
}

VehicleModel truckModel() {
  eng::MeshBuilder mb("Truck");
  const float s = kScale;
  const Color cab{0.14f, 0.52f, 0.30f, 1}, box{0.92f, 0.90f, 0.84f, 1};
  mb.box({0, 1.5f * s, 3.3f * s}, {2.4f * s, 2.2f * s, 2.0f * s}, cab);
  mb.box({0, 2.65f * s, 3.9f * s}, {2.2f * s, 0.05f * s, 0.7f * s}, kGlass);
  mb.box({0, 2.0f * s, -1.0f * s}, {2.5f * s, 3.0f * s, 6.4f * s}, box);
  // Its underside, 3.52 - 0.02 = 3.5, rests on the top of the load box, 2.0 + 1.5.
  mb.box({0, 3.52f * s, -1.0f * s}, {2.0f * s, 0.04f * s, 5.6f * s}, {0.86f, 0.20f, 0.12f, 1});  // a stripe on the roof
  wheels(mb, 1.1f * s, 0.5f * s, {3.2f * s, -0.4f * s, -3.2f * s});
  return finish(mb, {2.5f * s, 3.5f * s, 8.6f * s});
}

VehicleModel busModel() {
  eng::MeshBuilder mb("Bus");
  const float s = kScale;
  const Color paint{0.98f, 0.62f, 0.06f, 1}, roof{0.95f, 0.95f, 0.92f, 1};
  mb.box({0, 1.7f * s, 0}, {2.5f * s, 2.6f * s, 11.0f * s}, paint);
  // Slightly wider than the body (2.56 against 2.5), so the glass shows on the sides instead of
  // lying in the same plane as the paint; being shorter, it stays hidden inside at the front and
  // back.
  mb.box({0, 2.3f * s, 0}, {2.56f * s, 0.8f * s, 10.0f * s}, kGlass);  // window band
  mb.box({0, 3.03f * s, 0}, {2.4f * s, 0.06f * s, 10.6f * s}, roof);
  wheels(mb, 1.1f * s, 0.5f * s, {3.8f * s, -3.8f * s});
  return finish(mb, {2.6f * s, 3.1f * s, 11.0f * s});
}

// One material serves every vehicle because the paint is in the mesh's colours. Changing it
// changes all traffic in every level.
eng::MaterialPtr vehicleMaterial() {
  static const eng::MaterialPtr m = std::make_shared<eng::Material>("Vehicles");
  return m;
}

// Every copy of a template shares its mesh and hull.
eng::Template vehicleTemplate(std::string name, std::shared_ptr<const VehicleModel> model) {
  // The model is captured by shared pointer, so a template can outlive the function that made it.
  return [name = std::move(name), model](eng::World& w) {
    auto* go = w.createObject(name);
    go->setTag("AI");
    go->addComponent<eng::MeshRenderer>(model->mesh, vehicleMaterial());
    auto* hull = go->addComponent<eng::MeshCollider>();
    hull->setConvex(true);
    hull->setMesh(model->hull);
    hull->setTrigger(true);   // solid one second after it is spawned
    hull->setEnabled(false);  // in the physics world from its first sight on
    // Its body, switched on at first sight (AIObject); made here, with the hull's shape, so that
    // a car coming into view in the middle of play takes nothing from the heap.
    auto* body = go->addComponent<eng::Rigidbody>();
    body->setEnabled(false);
    body->setMass(AIObject::kMass);
    body->setInterpolate(true);
    body->setCollisionDetection(eng::CollisionDetection::Continuous);
    // Prepared while still switched off, after the mass, interpolation and collision mode are set
    // and the hull has its mesh.
    body->prepare();
    hull->prepare();
    auto* follower = go->addComponent<SplineFollower>();
    follower->followSpeed = kTrafficSpeed;
    follower->wrapMode = SplineWrap::Loop;
    follower->laneOffset = kLane;
    go->addComponent<AIObject>();
    go->addComponent<AICollision>();
    return go;
  };
}

// The car models, one per paint, built once and shared by every level.
const std::shared_ptr<const VehicleModel>& carModelOf(int colour) {
  static std::shared_ptr<const VehicleModel> models[4];
  // Out-of-range colours take the nearest paint: -1 gives 0 and 7 gives 3. The array size, this
  // clamp and the callers' k % 4 all depend on there being four paints.
  const size_t c = static_cast<size_t>(std::clamp(colour, 0, 3));
  if (!models[c]) models[c] = std::make_shared<const VehicleModel>(carModel(kCarColours[c]));
  return models[c];
}

// Degrees about y from +z, the way models face: +z gives 0 and +x gives 90. The height of d is
// ignored.
float yawOf(const Vec3& d) { return std::atan2(d.x, d.z) * eng::math::kRad2Deg; }

void bridgeCars(eng::World& w, eng::GameObject* root, const Landscape& land) {
  int k = 0;
  for (const Bridge& b : land.bridges()) {
    // The bridge's direction is a ground vector whose y is the world's z; it must not be zero, or
    // the normalising gives NaN.
    const Vec3 along = glm::normalize(Vec3(b.direction.x, 0, b.direction.y));
    const Vec3 right{along.z, 0, -along.x};
    // The deck's near end on its centre line. BridgeCar gets this point and the length as the
    // stretch it drives.
    const Vec3 start = Vec3(b.center.x, b.deckHeight + 0.6f, b.center.z) - along * (b.length * 0.5f);
    for (int i = 0; i < 4; ++i, ++k) {
      const bool incoming = i % 2 == 1;
      auto* car = w.createObject("Bridge Car", &root->transform());
      // The four cars start at 15, 37, 59 and 81 % of the deck, in alternate lanes. On a 100 m
      // bridge the last one is 81 m from the start, so none begins off the deck.
      car->transform().setPosition(start + along * (b.length * (0.15f + 0.22f * static_cast<float>(i))) +
                                   right * (incoming ? -kLane : kLane));
      car->transform().setRotation(eng::math::euler(0, yawOf(along), 0));
      auto* bc = car->addComponent<BridgeCar>();
      bc->direction = incoming ? CarDirection::INCOMING : CarDirection::OUTGOING;
      bc->speed = 16.0f;
      bc->deckStart = start;
      bc->deckLength = b.length;
      // An incoming car reverses along the deck's axis; its model faces the way it drives.
      auto* model = w.createObject("Model", &car->transform());
      if (incoming) model->transform().setLocalRotation(eng::math::euler(0, 180, 0));
      model->addComponent<eng::MeshRenderer>(carModelOf(k % 4)->mesh, vehicleMaterial());
    }
  }
}

// Tries a lay-by at point 24 of each road and every 47 points after it; a road of 200 points has
// candidates at 24, 71, 118 and 165. The next point is needed for the direction, so a road of
// fewer than 26 points gets none. A candidate near a bridge is dropped, not moved.
void parkedCars(eng::World& w, eng::GameObject* root, const Landscape& land) {
  int k = 0;
  for (const Road& road : land.roads())
    for (size_t i = 24; i + 1 < road.points.size(); i += 47) {
      const Vec3 a = road.points[i], b = road.points[i + 1];
      bool onBridge = false;
      // Measured on the ground from the bridge's centre to a full bridge length, so half a length
      // beyond each end is kept free too.
      for (const Bridge& br : land.bridges())
        onBridge = onBridge || glm::length(Vec3(a.x - br.center.x, 0, a.z - br.center.z)) < br.length;
      if (onBridge) continue;
      const Vec3 along = glm::normalize(Vec3(b.x - a.x, 0, b.z - a.z));
      const Vec3 right{along.z, 0, -along.x};
      for (int c = 0; c < 4; ++c, ++k) {
        // Side by side, nose to the road, as in a lay-by.
        const Vec3 at = a + right * kParkedSide + along * (static_cast<float>(c) * 3.4f * kScale);
        // The ground is sampled under each car, since 10 m from the centre line it need not be at
        // the road's height. Cars stand 3.4 × 1.8 = 6.12 m apart, which leaves 2.7 m between hulls
        // 3.42 m wide.
        const float y = land.surfaceHeight(at.x, at.z);
        auto* car = w.createObject("Parked Car", &root->transform());
        car->setTag("AI");
        car->transform().setPosition({at.x, y, at.z});
        // right points away from the road, so the half turn brings the nose back to it: on a road
        // along +z the yaw is 90 + 180 = 270, facing -x.
        car->transform().setRotation(eng::math::euler(0, yawOf(right) + 180.0f, 0));
        car->addComponent<eng::MeshRenderer>(carModelOf(k % 4)->mesh, vehicleMaterial())->setStatic(true);
        auto* box = car->addComponent<eng::BoxCollider>();
        // The same box as carModel's hull, kept in step by hand; the centre at half the height
        // puts its bottom on the ground.
        box->setSize({1.9f * kScale, 1.8f * kScale, 4.3f * kScale});
        box->setCenter({0, 0.9f * kScale, 0});
      }
    }
}

}  // namespace

TrafficPlan trafficPlan(int n) {
  TrafficPlan p;
  p.spawnCount = n <= 0 ? 24 : 20 + 2 * n;
  // Spacings are drawn from [10, gap] thousandths, (10 + gap) / 2 on average: this gap spreads
  // the vehicles over about the whole road.
  p.gap = std::max(10, 2000 / p.spawnCount - 10);
  return p;
}

eng::Template carTemplate(int colour) { return vehicleTemplate("Car", carModelOf(colour)); }

// The model is built on the first call and kept, so later levels make new templates around the
// same mesh.
eng::Template truckTemplate() {
  static const auto model = std::make_shared<const VehicleModel>(truckModel());
  return vehicleTemplate("Truck", model);
}

eng::Template busTemplate() {
  static const auto model = std::make_shared<const VehicleModel>(busModel());
  return vehicleTemplate("Bus", model);
}

eng::GameObject* buildTraffic(eng::World& w, const Landscape& land, int n) {
  auto* root = w.createObject("Traffic");
  auto* manager = root->addComponent<SpawnManager>();
  const TrafficPlan plan = trafficPlan(n);
  // Cars most of all, a truck or a bus now and then.
  const std::vector<eng::Template> vehicles = {carTemplate(0), carTemplate(1), carTemplate(2),  carTemplate(3),
                                               carTemplate(0), carTemplate(2), truckTemplate(), busTemplate()};
  int k = 0;
  for (const Road& road : land.roads()) {
    auto* go = w.createObject("Road " + std::to_string(k), &root->transform());
    auto* path = go->addComponent<SplineComputer>();
    path->setPoints(road.points);
    auto* spawner = go->addComponent<AISpawner>();
    spawner->splineComputer = path;
    // The repeats in the list are its weights: in an even draw six of eight vehicles are cars,
    // with colours 0 and 2 twice as likely as 1 and 3.
    spawner->vehicles = vehicles;
    spawner->spawnCount = plan.spawnCount;
    spawner->gap = plan.gap;
    spawner->startingPoint = 0.1f * static_cast<float>(k);
    // On level 1 the first road is incoming and the second is not; on level 2 they swap.
    spawner->IncomingDirection = (k + n) % 2 == 1;
    manager->spawners.emplace_back(spawner);
    ++k;
  }
  bridgeCars(w, root, land);
  parkedCars(w, root, land);
  return root;
}

}  // namespace content::levels
