// Kinematic bodies moved without a turn keep the basis Bullet was given for the same rotation:
// a sliding block pushing crates through a zone, a carriage under a moving parent, a block
// turned, teleported, let go and caught again, switched off and on or destroyed half way gives
// Bullet the same transforms, the game the same poses and the same events as with the basis
// built afresh every step.
#include <btBulletDynamicsCommon.h>

#include <string>
#include <vector>

#include "physics_fixture.h"

namespace physics_test {
namespace {

enum class Change {
  None,
  Turn,         // the slider turned once, then slides on
  Teleport,     // the slider set down elsewhere by script
  LetGo,        // made dynamic, then kinematic again
  Disable,      // its body switched off and on
  Destroy,      // the carriage destroyed
  ParentTurns,  // the carriage's parent turned once
};

struct Played {
  std::vector<std::string> events;
  std::vector<float> bullet;  // every body's Bullet transform after every step
  std::vector<float> poses;   // every body's pose after every step
};

// Moves a parent by a fixed offset every physics step.
struct Carrier : eng::Component {
  Vec3 step{0.0f};
  void fixedUpdate() override { transform().setPosition(transform().position() + step); }
};

Played play(Change change, bool shortcut) {
  eng::World world;
  world.subsystem<eng::PhysicsWorld>().setSyncShortcut(shortcut);
  std::vector<Recorder*> logs;
  std::vector<eng::Rigidbody*> bodies;
  auto box = [&](const std::string& name, eng::Transform* parent, const Vec3& at, const Vec3& size, bool trigger) {
    auto* go = world.createObject(name, parent);
    go->transform().setLocalPosition(at);
    auto* c = go->addComponent<eng::BoxCollider>();
    c->setSize(size);
    c->setTrigger(trigger);
    logs.push_back(go->addComponent<Recorder>());
    return go;
  };
  auto body = [&](eng::GameObject* go, bool kinematic) {
    auto* rb = go->addComponent<eng::Rigidbody>();
    rb->setKinematic(kinematic);
    bodies.push_back(rb);
    return rb;
  };
  box("Ground", nullptr, {0, -0.5f, 0}, {80, 1, 80}, false);
  box("Zone", nullptr, {2, 2, 0}, {6, 4, 6}, true);
  for (int i = 0; i < 3; ++i)
    body(
        box("Crate" + std::to_string(i), nullptr, {-2.0f + 2.5f * static_cast<float>(i), 0.5f, 0.2f}, {1, 1, 1}, false),
        false)
        ->setMass(4);
  auto* slider = box("Slider", nullptr, {-12, 0.8f, 0}, {1.6f, 1.6f, 1.6f}, false);
  slider->transform().setRotation(eng::math::euler(0, 17, 0));
  body(slider, true);
  slider->addComponent<Mover>()->step = {0.2f, 0, 0.013f};
  auto* rig = world.createObject("Rig");
  rig->transform().setPosition({-10, 0, 6});
  rig->transform().setRotation(eng::math::euler(0, -9, 0));
  rig->addComponent<Carrier>()->step = {0.17f, 0, -0.04f};
  auto* carriage = box("Carriage", &rig->transform(), {0, 1, 0}, {1, 1, 2}, false);
  body(carriage, true);

  Played run;
  std::vector<std::string> saved;
  for (int step = 0; step < 110; ++step) {
    if (step == 35 || step == 60) {
      const bool undo = step == 60;
      auto* rb = slider->getComponent<eng::Rigidbody>();
      switch (change) {
        case Change::None:
          break;
        case Change::Turn:
          if (!undo) slider->transform().setRotation(slider->transform().rotation() * eng::math::euler(0, 11, 0));
          break;
        case Change::Teleport:
          rb->setPosition(undo ? Vec3(-6, 0.8f, 0.5f) : Vec3(-20, 0.8f, -3));
          break;
        case Change::LetGo:
          rb->setKinematic(undo);
          break;
        case Change::Disable:
          rb->setEnabled(undo);
          break;
        case Change::Destroy:
          if (undo) break;
          saved = logs.back()->log;  // its recorder goes with it
          logs.back() = nullptr;
          bodies.pop_back();
          world.destroy(carriage);
          break;
        case Change::ParentTurns:
          if (!undo) rig->transform().setRotation(eng::math::euler(0, 14, 3));
          break;
      }
    }
    world.tick(eng::Time::kFixedDeltaTime);
    for (eng::Rigidbody* b : bodies) {
      if (!b->isActiveAndEnabled()) continue;
      const Vec3 p = b->position();
      const eng::Quat q = b->rotation();
      run.poses.insert(run.poses.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
      const btTransform& x = b->bulletBody()->getWorldTransform();
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) run.bullet.push_back(x.getBasis()[r][c]);
      for (int c = 0; c < 3; ++c) run.bullet.push_back(x.getOrigin()[c]);
    }
  }
  for (Recorder* r : logs) {
    const std::vector<std::string>& log = r ? r->log : saved;
    run.events.insert(run.events.end(), log.begin(), log.end());
  }
  return run;
}

class SyncShortcutTest : public ::testing::TestWithParam<Change> {};

TEST_P(SyncShortcutTest, SameTransformsPosesAndEventsAsABasisBuiltEveryStep) {
  const Played plain = play(GetParam(), false);
  const Played fast = play(GetParam(), true);
  EXPECT_EQ(fast.events, plain.events);
  EXPECT_TRUE(sameBits(fast.poses, plain.poses));
  EXPECT_TRUE(sameBits(fast.bullet, plain.bullet));
  // The slider reaches the zone and the crates.
  auto has = [&](const std::string& what) { return anyStartsWith(plain.events, what); };
  for (const char* what : {"enter:Slider", "hit:Slider"}) EXPECT_TRUE(has(what)) << what;
}

std::string changeName(const ::testing::TestParamInfo<Change>& info) {
  static const char* const kNames[] = {"None", "Turn", "Teleport", "LetGo", "Disable", "Destroy", "ParentTurns"};
  return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Changes, SyncShortcutTest,
                         ::testing::Values(Change::None, Change::Turn, Change::Teleport, Change::LetGo, Change::Disable,
                                           Change::Destroy, Change::ParentTurns),
                         changeName);

}  // namespace
}  // namespace physics_test
