// Swept bodies skip the cast against a box or sphere their path cannot reach: a plane flown past
// tilted thin gates, mines and masts, some crossed, some grazed, some missed by a little, hears
// the same events with the shortcut as with every candidate cast.
#include <cmath>
#include <string>
#include <vector>

#include "physics_fixture.h"

namespace physics_test {
namespace {

struct Flight {
  float kmh;
  bool turn;
  float offset;  // of the whole field across the path, metres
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

INSTANTIATE_TEST_SUITE_P(Flights, SweepShortcutTest,
                         ::testing::Values(Flight{500, false, 0.0f}, Flight{1000, false, 0.0f},
                                           Flight{1000, true, 0.0f}, Flight{500, true, 1.3f},
                                           Flight{1400, false, -2.1f}, Flight{300, false, 3.7f},
                                           Flight{700, false, 0.45f}, Flight{700, true, 2.9f},
                                           Flight{900, false, -4.6f}, Flight{1100, true, 5.2f},
                                           Flight{600, false, -1.15f}, Flight{800, true, 6.3f}),
                         [](const auto& info) {
                           return std::to_string(static_cast<int>(info.param.kmh)) + "kmh" +
                                  (info.param.turn ? "Turning" : "") + (info.param.offset < 0 ? "Left" : "Right") +
                                  std::to_string(static_cast<int>(std::lround(100 * std::fabs(info.param.offset)))) +
                                  "cm";
                         });

}  // namespace
}  // namespace physics_test
