// The triggers riding a body Bullet moves follow it when read (the next step, a query that sees
// triggers, a rider's bounds, another body's sweep) instead of after every step: a glider with a
// nose and a wing-tip sensor flown through a zone and two gates, crossed by a fast dart, asked
// about between steps now and then, turned by code, teleported, given a rider in flight,
// switched off and on or destroyed half way gives the same events, the same poses, the same
// query answers and the same bounds as with the riders moved after every step.
#include <string>
#include <vector>

#include "physics_fixture.h"

namespace physics_test {
namespace {

enum class Change {
  None,
  Turned,      // the glider turned by code every step, as the flight model turns the plane
  Teleport,    // set down elsewhere by script
  RiderAdded,  // a tail sensor put on in flight
  Disable,     // its body switched off and on
  Destroy,     // the glider destroyed
};

struct Played {
  std::vector<std::string> events;  // and every query's answer, in order
  std::vector<float> numbers;       // the glider's pose, hit distances and rider bounds
};

Played play(Change change, bool shortcut) {
  eng::World world;
  eng::PhysicsWorld& physics = world.subsystem<eng::PhysicsWorld>();
  physics.setSyncShortcut(shortcut);
  std::vector<Recorder*> logs;
  auto box = [&](const std::string& name, eng::Transform* parent, const Vec3& at, const Vec3& size, bool trigger) {
    auto* go = world.createObject(name, parent);
    go->transform().setLocalPosition(at);
    auto* c = go->addComponent<eng::BoxCollider>();
    c->setSize(size);
    c->setTrigger(trigger);
    logs.push_back(go->addComponent<Recorder>());
    return go;
  };
  box("Zone", nullptr, {0, 0, 10}, {30, 20, 40}, true);
  box("Gate1", nullptr, {0, 0, 2}, {8, 8, 0.3f}, true);
  box("Gate2", nullptr, {1, 0, 9}, {8, 8, 0.3f}, true);
  auto* glider = box("Glider", nullptr, {0, 0, 0}, {1, 0.5f, 2}, false);
  auto* rb = glider->addComponent<eng::Rigidbody>();
  rb->setUseGravity(false);
  rb->setCollisionDetection(eng::CollisionDetection::Continuous);
  auto* driver = glider->addComponent<VelocityDriver>();
  driver->velocity = {0.5f, 0, 15};  // 0.3 m a step
  driver->turn = change == Change::Turned;
  std::vector<eng::Collider*> riders;
  auto rider = [&](const std::string& name, const Vec3& at, const Vec3& size) {
    riders.push_back(box(name, &glider->transform(), at, size, true)->getComponent<eng::Collider>());
  };
  rider("Nose", {0, 0, 1.5f}, {0.6f, 0.6f, 0.6f});
  rider("WingTip", {2, -1, 0}, {0.6f, 0.3f, 0.6f});
  // The dart flies from step 15 to step 24 only (the other steps nothing sweeps but the glider),
  // crossing the wing tip's way at 10 m a step, below the hull, inside step 20, through the part
  // of the tip's way the tip reached only in that step: at no step's end does it overlap it.
  auto* dart = box("Dart", nullptr, {-52.8f, -1, 6.72f}, {0.4f, 0.4f, 0.4f}, false);
  auto* dartBody = dart->addComponent<eng::Rigidbody>();
  dartBody->setUseGravity(false);
  dartBody->setCollisionDetection(eng::CollisionDetection::Continuous);
  auto* dartDriver = dart->addComponent<VelocityDriver>();

  Played run;
  std::vector<std::string> saved;
  bool gone = false;
  std::vector<eng::Collider*> found;
  for (int step = 0; step < 60; ++step) {
    if (step == 15 || step == 25) dartDriver->velocity = step == 15 ? Vec3(500, 0, 0) : Vec3(0.0f);
    if (step == 25 || step == 40) {
      const bool later = step == 40;
      switch (change) {
        case Change::None:
        case Change::Turned:
          break;
        case Change::Teleport:
          rb->setPosition(later ? Vec3(2, 0, 14) : Vec3(-1, 0, 4));
          break;
        case Change::RiderAdded:
          if (!later) rider("Tail", {0, 0.3f, -1.4f}, {0.5f, 0.5f, 0.5f});
          break;
        case Change::Disable:
          rb->setEnabled(later);
          break;
        case Change::Destroy:
          if (later) break;
          // Their recorders go with them.
          for (Recorder*& r : logs) {
            if (!r || !r->transform().isChildOf(&glider->transform())) continue;
            saved.insert(saved.end(), r->log.begin(), r->log.end());
            r = nullptr;
          }
          riders.clear();
          world.destroy(glider);
          gone = true;
          break;
      }
    }
    world.tick(eng::Time::kFixedDeltaTime);
    if (gone) continue;
    const Vec3 p = glider->transform().position();
    const eng::Quat q = glider->transform().rotation();
    run.numbers.insert(run.numbers.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    // Between some steps the game asks about triggers; between the others nothing reads the
    // riders before the next step (or the dart's sweep) does.
    if (step % 3 == 0) {
      for (eng::Collider* c : riders) {
        // Just inside the rider's leading face, where it reaches only since the last step.
        const Vec3 at =
            glider->transform().transformPoint(c->transform().localPosition()) + glider->transform().forward() * 0.27f;
        physics.overlapSphere(at, 0.01f, found, eng::kAllLayers, true);
        for (eng::Collider* f : found) run.events.push_back("overlap:" + f->gameObject().name());
        eng::RaycastHit hit;
        if (physics.raycast(at + Vec3(0, 3, 0), {0, -1, 0}, 6, hit, eng::kAllLayers, true)) {
          run.events.push_back("ray:" + hit.collider->gameObject().name());
          run.numbers.push_back(hit.distance);
        }
      }
    }
    if (step % 5 == 0) {
      for (eng::Collider* c : riders) {
        const eng::Aabb b = c->bounds();
        run.numbers.insert(run.numbers.end(), {b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z});
      }
    }
  }
  for (Recorder* r : logs)
    if (r) saved.insert(saved.end(), r->log.begin(), r->log.end());
  run.events.insert(run.events.end(), saved.begin(), saved.end());
  return run;
}

class RiderShortcutTest : public ::testing::TestWithParam<Change> {};

TEST_P(RiderShortcutTest, SameEventsPosesAnswersAndBoundsAsRidersMovedEveryStep) {
  const Played plain = play(GetParam(), false);
  const Played fast = play(GetParam(), true);
  EXPECT_EQ(fast.events, plain.events);
  EXPECT_TRUE(sameBits(fast.numbers, plain.numbers));
  // The riders pass the gates, and the dart meets the wing tip (only its sweep can: it moves
  // 10 m a step).
  auto has = [&](const std::string& what) { return anyStartsWith(plain.events, what); };
  for (const char* what : {"enter:Nose", "enter:WingTip", "overlap:Nose", "ray:WingTip"})
    EXPECT_TRUE(has(what)) << what;
  if (GetParam() == Change::None) {
    EXPECT_TRUE(has("enter:Dart")) << "the dart meets a rider";
  }
}

std::string changeName(const ::testing::TestParamInfo<Change>& info) {
  static const char* const kNames[] = {"None", "Turned", "Teleport", "RiderAdded", "Disable", "Destroy"};
  return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Changes, RiderShortcutTest,
                         ::testing::Values(Change::None, Change::Turned, Change::Teleport, Change::RiderAdded,
                                           Change::Disable, Change::Destroy),
                         changeName);

}  // namespace
}  // namespace physics_test
