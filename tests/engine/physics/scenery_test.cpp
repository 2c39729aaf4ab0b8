// Scenery (static colliders and triggers) lives in Bullet's broadphase only, never visited by
// Bullet's own per-step walks: every way game code moves, re-shapes, hides or re-homes a static
// collider must still leave it where rays, contacts and triggers find it, and nowhere else.
#include <btBulletDynamicsCommon.h>

#include "physics_fixture.h"

namespace physics_test {
namespace {

enum class Change {
  SyncTransform,   // moved, then syncTransform()
  Movable,         // flagged movable, moved through its Transform, followed by the next step
  ReEnabled,       // collider switched off, moved, switched on
  ReActivated,     // object hidden, moved, shown
  Reshaped,        // a new size and a syncTransform() in one go
  TriggerAndBack,  // made a trigger, moved, made solid again
  BodyAndBack,     // given a kinematic body, moved with it, the body destroyed: scenery again
};

const char* nameOf(Change c) {
  switch (c) {
    case Change::SyncTransform:
      return "SyncTransform";
    case Change::Movable:
      return "Movable";
    case Change::ReEnabled:
      return "ReEnabled";
    case Change::ReActivated:
      return "ReActivated";
    case Change::Reshaped:
      return "Reshaped";
    case Change::TriggerAndBack:
      return "TriggerAndBack";
    default:
      return "BodyAndBack";
  }
}

class SceneryChangeTest : public PhysicsTest, public ::testing::WithParamInterface<Change> {
 protected:
  static constexpr Vec3 kOld{0, 0, 10}, kNew{12, 0, 10};

  // Moves `go` (a static box at kOld) to kNew the way the case says.
  void change(eng::GameObject* go, bool trigger) {
    auto* c = go->getComponent<eng::BoxCollider>();
    switch (GetParam()) {
      case Change::SyncTransform:
        go->transform().setPosition(kNew);
        c->syncTransform();
        break;
      case Change::Movable:
        c->setMovable(true);
        go->transform().setPosition(kNew);
        steps(1);
        break;
      case Change::ReEnabled:
        c->setEnabled(false);
        steps(1);
        go->transform().setPosition(kNew);
        c->setEnabled(true);
        break;
      case Change::ReActivated:
        go->setActive(false);
        steps(1);
        go->transform().setPosition(kNew);
        go->setActive(true);
        break;
      case Change::Reshaped:
        go->transform().setPosition(kNew);
        c->setSize({4, 4, 2});
        c->syncTransform();
        break;
      case Change::TriggerAndBack:
        c->setTrigger(!trigger);
        steps(1);
        go->transform().setPosition(kNew);
        c->syncTransform();
        steps(1);
        c->setTrigger(trigger);
        break;
      case Change::BodyAndBack: {
        auto* rb = body(go, 1, false, true);
        steps(1);
        go->transform().setPosition(kNew);
        steps(2);
        world.destroy(rb);
        break;
      }
    }
    steps(1);
  }

  // A body sent at the box's face from 7 m in front, at the given x.
  eng::GameObject* probe(const std::string& name, float x) {
    auto* go = box(name, {x, 0, 2}, {1, 1, 1});
    body(go);
    go->addComponent<VelocityDriver>()->velocity = {0, 0, 10};
    return go;
  }
};

TEST_P(SceneryChangeTest, ASolidIsMetWhereItWasMovedAndNotWhereItStood) {
  auto* wall = box("Wall", kOld, {4, 4, 2});
  steps(2);
  change(wall, false);
  EXPECT_EQ(physics().bullet().getNumCollisionObjects(), 0);  // scenery only: none in Bullet's list

  auto* c = wall->getComponent<eng::Collider>();
  eng::RaycastHit hit;
  ASSERT_TRUE(physics().raycast({kNew.x, 0, 0}, {0, 0, 1}, 100, hit));
  EXPECT_EQ(hit.collider, c);
  EXPECT_NEAR(hit.distance, 9, 1e-3f);
  EXPECT_FALSE(physics().raycast({kOld.x, 0, 0}, {0, 0, 1}, 100));
  EXPECT_TRUE(physics().sphereCast({kNew.x, 0, 0}, 0.5f, {0, 0, 1}, 100, hit));
  std::vector<eng::Collider*> found;
  EXPECT_EQ(physics().overlapSphere(kNew, 1.5f, found), 1);
  EXPECT_EQ(physics().overlapSphere(kOld, 1.5f, found), 0);

  auto* atNew = recorder(probe("AtNew", kNew.x));
  auto* atOld = recorder(probe("AtOld", kOld.x));
  steps(60);
  EXPECT_EQ(atNew->count("hit:Wall"), 1);
  EXPECT_EQ(atOld->count("hit"), 0);
}

TEST_P(SceneryChangeTest, ATriggerIsEnteredWhereItWasMovedAndNotWhereItStood) {
  auto* zone = box("Zone", kOld, {4, 4, 2}, true);
  auto* zoneLog = recorder(zone);
  steps(2);
  change(zone, true);

  EXPECT_TRUE(physics().raycast({kNew.x, 0, 0}, {0, 0, 1}, 100, eng::kAllLayers, true));
  EXPECT_FALSE(physics().raycast({kOld.x, 0, 0}, {0, 0, 1}, 100, eng::kAllLayers, true));
  probe("AtNew", kNew.x);
  probe("AtOld", kOld.x);
  steps(60);
  EXPECT_EQ(zoneLog->count("enter:AtNew"), 1);
  EXPECT_EQ(zoneLog->count("exit:AtNew"), 1);
  EXPECT_EQ(zoneLog->count("enter:AtOld"), 0);
}

INSTANTIATE_TEST_SUITE_P(Changes, SceneryChangeTest,
                         ::testing::Values(Change::SyncTransform, Change::Movable, Change::ReEnabled,
                                           Change::ReActivated, Change::Reshaped, Change::TriggerAndBack,
                                           Change::BodyAndBack),
                         [](const auto& info) { return nameOf(info.param); });

// A swept body keeps the scenery around its path from one step to the next: a thin gate that
// appears just ahead of it, in each way it can get there, is still crossed.
enum class Appear {
  Created,       // a new gate, placed ahead
  Synced,        // a gate beside the path moved onto it, then syncTransform()
  MovedMovable,  // a movable gate moved onto it through its Transform
  MadeMovable,   // a gate flagged movable, then moved onto it
  ReEnabled,     // a gate switched off, moved onto the path, switched on
  Riding,        // a trigger carried by a kinematic body driven onto the path
};

const char* nameOf(Appear a) {
  switch (a) {
    case Appear::Created:
      return "Created";
    case Appear::Synced:
      return "Synced";
    case Appear::MovedMovable:
      return "MovedMovable";
    case Appear::MadeMovable:
      return "MadeMovable";
    case Appear::ReEnabled:
      return "ReEnabled";
    default:
      return "Riding";
  }
}

class SweptPathTest : public PhysicsTest, public ::testing::WithParamInterface<Appear> {};

TEST_P(SweptPathTest, AGateThatAppearsOnThePathIsCrossed) {
  const float speed = 1000 / eng::math::kMpsToKmh;  // 5.6 m a step, the gate 0.2 m thick
  auto* plane = box("Plane", {0, 0, 0}, {1, 1, 1});
  body(plane)->setCollisionDetection(eng::CollisionDetection::Continuous);
  plane->addComponent<VelocityDriver>()->velocity = {0, 0, speed};
  auto* log = recorder(plane);
  const Vec3 aside{40, 0, 150};
  eng::GameObject* gate = nullptr;
  if (GetParam() != Appear::Created) gate = box("Gate", aside, {6, 6, 0.2f}, true);
  if (GetParam() == Appear::MovedMovable) gate->getComponent<eng::Collider>()->setMovable(true);
  if (GetParam() == Appear::Riding) body(gate, 1, false, true);
  steps(10);  // under way, the scenery around its path kept
  ASSERT_GT(plane->transform().position().z, 40);
  // Just ahead, inside what was gathered around the path: crossed in the next step, between two
  // poses that both miss it.
  const Vec3 onPath{0, 0, plane->transform().position().z + 4};
  auto* c = gate ? gate->getComponent<eng::Collider>() : nullptr;
  switch (GetParam()) {
    case Appear::Created:
      gate = box("Gate", onPath, {6, 6, 0.2f}, true);
      break;
    case Appear::Synced:
      gate->transform().setPosition(onPath);
      c->syncTransform();
      break;
    case Appear::MovedMovable:
    case Appear::Riding:
      gate->transform().setPosition(onPath);
      break;
    case Appear::MadeMovable:
      c->setMovable(true);
      gate->transform().setPosition(onPath);
      break;
    case Appear::ReEnabled:
      c->setEnabled(false);
      gate->transform().setPosition(onPath);
      c->setEnabled(true);
      break;
  }
  steps(10);
  ASSERT_GT(plane->transform().position().z, onPath.z + 20);
  EXPECT_EQ(log->shape(), "enter:Gate stay:Gate exit:Gate");
}

INSTANTIATE_TEST_SUITE_P(Ways, SweptPathTest,
                         ::testing::Values(Appear::Created, Appear::Synced, Appear::MovedMovable, Appear::MadeMovable,
                                           Appear::ReEnabled, Appear::Riding),
                         [](const auto& info) { return nameOf(info.param); });

// Scenery placed or moved onto bodies that sleep is still tested in its first step, though
// Bullet never looks at scenery by itself.
TEST_F(PhysicsTest, SceneryPlacedOntoASleepingBodyTouchesIt) {
  auto* crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1});
  body(crate, 1, true);
  box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  auto* log = recorder(crate);
  steps(200);
  ASSERT_FALSE(crate->getComponent<eng::Rigidbody>()->bulletBody()->isActive());
  box("Fence", {0, 0.5f, 0.9f}, {3, 2, 1});  // reaching 0.1 m into the sleeping crate
  steps(2);
  EXPECT_EQ(log->count("hit:Fence"), 1);
}

}  // namespace
}  // namespace physics_test
