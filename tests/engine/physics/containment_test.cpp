// Trigger pairs decided by containment (an object's bounding box wholly inside a box or sphere
// trigger) deliver exactly the events that Bullet's narrow phase delivers for them.
#include <map>

#include "physics_fixture.h"

namespace physics_test {
namespace {

// What every recorder heard, by the name of its object.
using Heard = std::map<std::string, std::vector<std::string>>;

struct Outcome {
  Heard heard;
  int containedSteps = 0;  // steps in which at least one pair was decided by containment
};

// A turned play-area box and a mine sphere on a road; cars and a plane cross their borders,
// drive deep inside them and leave again.
Outcome fly(bool shortcut) {
  eng::World world;
  auto& physics = world.subsystem<eng::PhysicsWorld>();
  physics.setContainmentShortcut(shortcut);
  std::vector<Recorder*> recorders;
  auto object = [&](const std::string& name, const Vec3& pos, eng::Transform* parent = nullptr) {
    auto* go = world.createObject(name, parent);
    if (parent)
      go->transform().setLocalPosition(pos);
    else
      go->transform().setPosition(pos);
    recorders.push_back(go->addComponent<Recorder>());
    return go;
  };
  auto boxOn = [](eng::GameObject* go, const Vec3& size, bool trigger) {
    auto* c = go->addComponent<eng::BoxCollider>();
    c->setSize(size);
    c->setTrigger(trigger);
  };
  auto kinematic = [](eng::GameObject* go, const Vec3& step) {
    auto* rb = go->addComponent<eng::Rigidbody>();
    rb->setKinematic(true);
    rb->setCollisionDetection(eng::CollisionDetection::Continuous);
    go->addComponent<Mover>()->step = step;
  };

  auto* area = object("Area", {0, 0, 0});
  area->transform().setRotation(eng::math::euler(0, 30, 0));
  boxOn(area, {60, 20, 60}, true);
  auto* mine = object("Mine", {10, 0, 0});
  auto* sphere = mine->addComponent<eng::SphereCollider>();
  sphere->setRadius(4.0f);
  sphere->setTrigger(true);

  // A box car driving across the area and through the mine.
  auto* car = object("Car", {-40, 0, 0});
  boxOn(car, {1.8f, 1.5f, 4}, false);
  kinematic(car, {0.4f, 0, 0});
  // A car whose hull is a convex mesh, a trigger as a freshly spawned car's is.
  auto* hull = object("Hull", {12, 0, -40});
  auto* mesh = hull->addComponent<eng::MeshCollider>();
  mesh->setConvex(true);
  mesh->setMesh({{-1, 0, -2}, {1, 0, -2}, {1, 0, 2}, {-1, 0, 2}, {-1, 1.5f, -2}, {1, 1.5f, -2}, {1, 1.5f, 2}},
                {0, 1, 2, 0, 2, 3, 4, 5, 6});
  mesh->setTrigger(true);
  kinematic(hull, {0, 0, 0.5f});
  // A two-part body (a compound), its parts leaving the area one after the other.
  auto* truck = object("Truck", {-5, 0, 20});
  kinematic(truck, {0, 0.25f, 0});
  boxOn(object("Cab", {0, 0, 0}, &truck->transform()), {2, 2, 2}, false);
  boxOn(object("Trailer", {0, 6, 0}, &truck->transform()), {2, 2, 6}, false);
  // A dynamic plane with a riding sensor, fast enough to need its sweep.
  auto* plane = object("Plane", {-50, 2, 5});
  boxOn(plane, {1, 1, 2}, false);
  boxOn(object("Sensor", {0, 0, 0}, &plane->transform()), {3, 3, 3}, true);
  auto* rb = plane->addComponent<eng::Rigidbody>();
  rb->setUseGravity(false);
  rb->setCollisionDetection(eng::CollisionDetection::Continuous);
  plane->addComponent<VelocityDriver>()->velocity = {60, 0, 0};

  Outcome out;
  for (int i = 0; i < 220; ++i) {
    world.tick(eng::Time::kFixedDeltaTime);
    if (physics.stats().containedPairs > 0) ++out.containedSteps;
  }
  for (Recorder* r : recorders) out.heard[r->gameObject().name()] = r->log;
  return out;
}

TEST(ContainmentTest, TriggersHearTheSameEventsAsWithBulletsNarrowPhase) {
  const Outcome narrow = fly(false);
  const Outcome contained = fly(true);
  EXPECT_EQ(narrow.containedSteps, 0);
  EXPECT_GT(contained.containedSteps, 100);  // the shortcut did the work
  for (const auto& [name, log] : narrow.heard) {
    SCOPED_TRACE(name);
    EXPECT_EQ(contained.heard.at(name), log);
  }
  // The scene is sharp: every mover entered and left the area, the car and the hull the mine.
  const auto& area = narrow.heard.at("Area");
  for (const char* who : {"Car", "Hull", "Cab", "Trailer", "Plane", "Sensor"}) {
    const std::string name(who);
    EXPECT_EQ(std::count_if(area.begin(), area.end(), [&](auto& l) { return l.rfind("enter:" + name + "@", 0) == 0; }),
              1)
        << name;
    EXPECT_EQ(std::count_if(area.begin(), area.end(), [&](auto& l) { return l.rfind("exit:" + name + "@", 0) == 0; }),
              1)
        << name;
  }
  const auto& mineLog = narrow.heard.at("Mine");
  for (const char* who : {"Car", "Hull"})
    EXPECT_NE(std::find_if(mineLog.begin(), mineLog.end(),
                           [&](auto& l) { return l.rfind(std::string("stay:") + who + "@", 0) == 0; }),
              mineLog.end())
        << who;
}

// The box test is exact at the border: a body just inside a turned box trigger counts, one whose
// box pokes out by a hair is left to the narrow phase, and both report the same overlap.
TEST(ContainmentTest, ContainsOnlyWhatLiesWhollyInside) {
  for (const float x : {0.0f, 20.0f, 28.9f, 28.99f, 29.5f, 31.0f, 40.0f}) {
    SCOPED_TRACE(x);
    std::vector<std::string> logs[2];
    int contained[2] = {0, 0};
    for (int shortcut = 0; shortcut < 2; ++shortcut) {
      eng::World world;
      auto& physics = world.subsystem<eng::PhysicsWorld>();
      physics.setContainmentShortcut(shortcut == 1);
      auto* area = world.createObject("Area");
      area->transform().setRotation(eng::math::euler(0, 90, 0));
      auto* c = area->addComponent<eng::BoxCollider>();
      c->setSize({60, 60, 60});
      c->setTrigger(true);
      auto* log = area->addComponent<Recorder>();
      auto* car = world.createObject("Car");
      car->transform().setPosition({x, 0, 0});
      car->addComponent<eng::BoxCollider>()->setSize({2, 2, 2});
      car->addComponent<eng::Rigidbody>()->setKinematic(true);
      world.tick(eng::Time::kFixedDeltaTime);
      world.tick(eng::Time::kFixedDeltaTime);
      logs[shortcut] = log->log;
      contained[shortcut] = physics.stats().containedPairs;
    }
    EXPECT_EQ(logs[1], logs[0]);
    // Bullet's box around the car is 2 cm larger than the car on every side.
    EXPECT_EQ(contained[1], x + 1.0f + 0.02f < 30.0f ? 1 : 0);
  }
}

}  // namespace
}  // namespace physics_test
