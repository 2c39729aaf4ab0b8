// Swept bodies skip the cast against a box or sphere their path cannot reach: a plane flown past
// tilted thin gates, mines and masts, some crossed, some grazed, some missed by a little (its
// long wing passing a gate's edge at every angle), with or without traffic crossing its way
// (kinematic cars carrying sensors of their own), hears the same events with the shortcut as
// with every candidate cast.
#include <cmath>
#include <string>
#include <vector>

#include "physics_fixture.h"

namespace physics_test {
namespace {

struct Flight {
  float kmh;
  bool turn;
  float offset;          // of the whole field across the path, metres
  bool back = false;     // at the far end, flown back through the field on a slant
  bool traffic = false;  // cars with sensors driving across the path
};

class SweepShortcutTest : public ::testing::TestWithParam<Flight> {};

std::vector<std::string> fly(const Flight& f, bool shortcut) {
  eng::World world;
  world.subsystem<eng::PhysicsWorld>().setSweepShortcut(shortcut);
  std::vector<std::string> out;
  std::vector<Recorder*> logs;
  auto trigger = [&](const std::string& name, const Vec3& pos, const Vec3& euler, bool sphere, float size) {
    auto* go = world.createObject(name);
    go->transform().setPosition(pos + Vec3(f.offset, 0, 0));
    go->transform().setRotation(eng::math::euler(euler.x, euler.y, euler.z));
    eng::Collider* c = nullptr;
    if (sphere) {
      auto* s = go->addComponent<eng::SphereCollider>();
      s->setRadius(size);
      c = s;
    } else {
      auto* b = go->addComponent<eng::BoxCollider>();
      b->setSize({size, size, 0.4f});
      c = b;
    }
    c->setTrigger(true);
    logs.push_back(go->addComponent<Recorder>());
  };
  // Gates across the path at several tilts and sideways offsets, some wide of it.
  for (int i = 0; i < 8; ++i) {
    const float fi = static_cast<float>(i);
    trigger("Gate" + std::to_string(i), {-6.0f + 2.0f * fi, 0.5f * fi - 2.0f, 40.0f + 35.0f * fi},
            {10.0f * fi - 30.0f, 40.0f * fi - 140.0f, 5.0f * fi}, false, 6.0f);
  }
  // Mines beside and on the path.
  for (int i = 0; i < 6; ++i) {
    const float fi = static_cast<float>(i);
    trigger("Mine" + std::to_string(i), {-7.5f + 3.0f * fi, 1.0f - 0.4f * fi, 60.0f + 45.0f * fi}, {0, 0, 0}, true,
            1.5f);
  }
  // Thin masts for the riding sensor, beside and below the path.
  for (int i = 0; i < 5; ++i) {
    const float fi = static_cast<float>(i);
    auto* mast = world.createObject("Mast" + std::to_string(i));
    mast->transform().setPosition({f.offset - 4.0f + 2.0f * fi, -3.0f, 50.0f + 55.0f * fi});
    mast->transform().setRotation(eng::math::euler(0, 30.0f * fi, 10.0f * fi));
    mast->addComponent<eng::BoxCollider>()->setSize({0.3f, 2.0f + 0.5f * fi, 0.3f});
  }
  // Cars driving across the path at several places, each with a sensor on its roof.
  for (int i = 0; f.traffic && i < 4; ++i) {
    const float fi = static_cast<float>(i);
    auto* car = world.createObject("Car" + std::to_string(i));
    car->transform().setPosition({f.offset - 14.0f + 3.0f * fi, -0.5f + 0.6f * fi, 70.0f + 70.0f * fi});
    car->addComponent<eng::BoxCollider>()->setSize({4, 1.5f, 2});
    auto* rb = car->addComponent<eng::Rigidbody>();
    rb->setKinematic(true);
    car->addComponent<Mover>()->step = {0.35f + 0.05f * fi, 0, 0.02f * fi};
    auto* roof = world.createObject("Roof" + std::to_string(i), &car->transform());
    roof->transform().setLocalPosition({0, 1.2f, 0});
    auto* sensor = roof->addComponent<eng::BoxCollider>();
    sensor->setSize({3, 0.8f, 1.5f});
    sensor->setTrigger(true);
    logs.push_back(car->addComponent<Recorder>());
  }
  auto* plane = world.createObject("Plane");
  auto* rb = plane->addComponent<eng::Rigidbody>();
  rb->setUseGravity(false);
  rb->setCollisionDetection(eng::CollisionDetection::Continuous);
  auto part = [&](const char* name, const Vec3& at, const Vec3& size, bool trig) {
    auto* go = world.createObject(name, &plane->transform());
    go->transform().setLocalPosition(at);
    auto* b = go->addComponent<eng::BoxCollider>();
    b->setSize(size);
    b->setTrigger(trig);
  };
  part("Fuselage", {0, 0, 0}, {1, 1, 4}, false);
  part("Wing", {0, 0, -0.5f}, {8, 0.2f, 1}, false);
  part("Sensor", {0, -1.5f, 0}, {2, 1.2f, 2}, true);
  auto* wheel = world.createObject("Wheel", &plane->transform());
  wheel->transform().setLocalPosition({0, -0.8f, 1.5f});
  wheel->addComponent<eng::SphereCollider>()->setRadius(0.35f);
  logs.push_back(plane->addComponent<Recorder>());
  auto* drive = plane->addComponent<VelocityDriver>();
  const float speed = f.kmh / eng::math::kMpsToKmh;
  drive->velocity = {0, 0, speed};
  drive->turn = f.turn;
  const int steps = static_cast<int>(340.0f / (speed * eng::Time::kFixedDeltaTime));
  for (int i = 0; i < steps; ++i) world.tick(eng::Time::kFixedDeltaTime);
  if (f.back) {
    // The way back leaves the scenery gathered ahead of the way out behind at once.
    drive->velocity = {0.03f * speed, 0.01f * speed, -speed};
    for (int i = 0; i < steps; ++i) world.tick(eng::Time::kFixedDeltaTime);
  }
  for (Recorder* r : logs) {
    out.push_back(r->gameObject().name() + ":");
    out.insert(out.end(), r->log.begin(), r->log.end());
  }
  return out;
}

TEST_P(SweepShortcutTest, EveryPassGrazeAndNearMissIsHeardAlike) {
  const std::vector<std::string> plain = fly(GetParam(), false);
  const std::vector<std::string> fast = fly(GetParam(), true);
  EXPECT_EQ(fast, plain);
  // The field is met and missed: some of its pieces are entered, not all of them.
  int entered = 0, pieces = 0;
  for (size_t i = 0; i < plain.size(); ++i) {
    if (plain[i].back() != ':' || plain[i] == "Plane:") continue;
    ++pieces;
    entered += i + 1 < plain.size() && plain[i + 1].back() != ':';
  }
  EXPECT_GT(entered, 0);
  EXPECT_LT(entered, pieces);
}

INSTANTIATE_TEST_SUITE_P(
    Flights, SweepShortcutTest,
    ::testing::Values(Flight{500, false, 0.0f}, Flight{1000, false, 0.0f}, Flight{1000, true, 0.0f},
                      Flight{500, true, 1.3f}, Flight{1400, false, -2.1f}, Flight{300, false, 3.7f},
                      Flight{700, false, 0.45f}, Flight{700, true, 2.9f}, Flight{900, false, -4.6f},
                      Flight{1100, true, 5.2f}, Flight{600, false, -1.15f}, Flight{800, true, 6.3f},
                      Flight{1000, false, 0.6f, true}, Flight{400, true, -2.4f, true},
                      // The wing's tip close by the edges of the gates.
                      Flight{500, false, 7.05f}, Flight{500, true, -6.9f}, Flight{900, true, 7.3f},
                      Flight{700, false, -7.6f}, Flight{600, true, 10.2f}, Flight{1200, false, 11.1f},
                      // Through traffic.
                      Flight{500, false, 0.0f, false, true}, Flight{800, true, 1.7f, false, true},
                      Flight{1000, false, -3.2f, true, true}, Flight{300, true, 4.4f, false, true}),
    [](const auto& info) {
      return std::to_string(static_cast<int>(info.param.kmh)) + "kmh" + (info.param.turn ? "Turning" : "") +
             (info.param.offset < 0 ? "Left" : "Right") +
             std::to_string(static_cast<int>(std::lround(100 * std::fabs(info.param.offset)))) + "cm" +
             (info.param.back ? "AndBack" : "") + (info.param.traffic ? "InTraffic" : "");
    });

}  // namespace
}  // namespace physics_test
