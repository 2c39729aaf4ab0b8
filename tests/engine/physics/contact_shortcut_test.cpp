// Steady contact pairs are found again without the full diff of every step: a scene of crates
// resting on the ground and on each other inside a zone, a sensor wall overlapping one of them, a
// kinematic mover and a fast swept body crossing it all, a two-part float drifting through the
// zone's inside and an unheard crate floating there, disturbed in one of several ways half way,
// hears the same events and ends every step at the same poses with the shortcuts as without.
#include <string>
#include <vector>

#include "physics_fixture.h"

namespace physics_test {
namespace {

enum class Change {
  None,
  Teleport,        // a crate set down outside the zone, and back
  DisableBody,     // a crate's body switched off and on
  DestroyCrate,    // a crate destroyed while it touches the ground, the zone and another crate
  HideZone,        // the zone's object hidden and shown
  WallTurnsSolid,  // the sensor wall made solid
  MoverTurnsDynamic,
  DisableCollider,   // a crate's collider switched off and on
  AddPart,           // a third part put on the float inside the zone, and destroyed
  ResizePart,        // the float's hull made smaller and larger again
  PartTurnsTrigger,  // the float's hull made a trigger, and solid again
  ZoneShrinks,       // the zone made too small to hold the float, and large again
  StartListening,    // the unheard crate given a listener
  ListenInCallback,  // a listener given to the unheard crate by another's stay callback
  MoveToHeardBody,   // the unheard crate's fin moved onto a heard body, and back (a change of body)
};

// Gives `target` a recorder from inside its own first stay callback, while other stays of the
// same step are still being delivered.
struct ListenerGiver : eng::Component {
  eng::GameObject* target = nullptr;
  std::vector<Recorder*>* logs = nullptr;
  void onTriggerStay(eng::Collider&) override {
    if (!target) return;
    logs->push_back(target->addComponent<Recorder>());
    target = nullptr;
  }
};

struct Played {
  std::vector<std::string> events;
  std::vector<float> poses;  // every body's position and rotation after every step
  int containedSteps = 0;    // steps with a pair decided by containment
};

Played play(Change change, bool shortcuts) {
  eng::World world;
  world.subsystem<eng::PhysicsWorld>().setContactShortcuts(shortcuts);
  std::vector<Recorder*> logs;
  std::vector<eng::Rigidbody*> bodies;
  auto box = [&](const std::string& name, const Vec3& at, const Vec3& size, bool trigger) {
    auto* go = world.createObject(name);
    go->transform().setPosition(at);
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
  box("Ground", {0, -0.5f, 0}, {80, 1, 80}, false);
  auto* zone = box("Zone", {0, 3, 0}, {20, 6, 20}, true);
  auto* wall = box("Wall", {4.6f, 1, 0}, {0.4f, 2, 6}, true);
  auto* crateA = box("CrateA", {-3, 0.5f, 0}, {1, 1, 1}, false);
  auto* crateB = box("CrateB", {-3, 1.5f, 0.2f}, {1, 1, 1}, false);
  auto* crateC = box("CrateC", {4.5f, 0.5f, 0}, {1, 1, 1}, false);
  for (auto* c : {crateA, crateB, crateC}) body(c, false)->setMass(5);
  auto* mover = box("Mover", {-20, 0.75f, 0.3f}, {1.5f, 1.5f, 1.5f}, false);
  body(mover, true);
  mover->addComponent<Mover>()->step = {0.25f, 0, 0};
  auto* dart = box("Dart", {-40, 4, -4}, {0.5f, 0.5f, 1}, false);
  auto* rb = body(dart, false);
  rb->setUseGravity(false);
  rb->setCollisionDetection(eng::CollisionDetection::Continuous);
  dart->addComponent<VelocityDriver>()->velocity = {140, 0, 0};
  box("Gate", {15, 4, -4}, {0.2f, 4, 4}, true);
  // Kinematic, so they float: wholly inside the zone for much of the run.
  auto* floater = box("Float", {-14, 3, -6}, {1, 1, 1}, false);
  body(floater, true);
  floater->addComponent<Mover>()->step = {0.25f, 0, 0};
  auto* fin = world.createObject("Fin", &floater->transform());
  fin->transform().setLocalPosition({0, 0.75f, 0});
  fin->addComponent<eng::BoxCollider>()->setSize({0.2f, 0.5f, 0.8f});
  auto* quiet = world.createObject("Quiet");  // nobody listens to it until StartListening
  quiet->transform().setPosition({6, 3, 6});
  quiet->addComponent<eng::BoxCollider>();
  body(quiet, true);
  auto* quietFin = world.createObject("QuietFin", &quiet->transform());
  quietFin->transform().setLocalPosition({0, 0.6f, 0});
  quietFin->addComponent<eng::BoxCollider>()->setSize({0.2f, 0.4f, 0.6f});
  auto* hush = world.createObject("Hush");  // an unheard trigger round the quiet crate
  hush->transform().setPosition({6, 3, 6});
  auto* hushZone = hush->addComponent<eng::BoxCollider>();
  hushZone->setSize({3, 4, 3});
  hushZone->setTrigger(true);
  auto* host = box("Host", {6, 1.9f, 6}, {1, 0.5f, 1}, false);  // a heard body below it, in the same trigger
  body(host, false)->setUseGravity(false);
  eng::GameObject* extra = nullptr;

  Played run;
  std::vector<std::string> savedA;
  for (int step = 0; step < 120; ++step) {
    if (step == 40 || step == 70) {
      const bool undo = step == 70;
      switch (change) {
        case Change::None:
          break;
        case Change::Teleport:
          crateA->transform().setPosition(undo ? Vec3(-3, 0.5f, 0) : Vec3(-30, 0.5f, -20));
          break;
        case Change::DisableBody:
          crateB->getComponent<eng::Rigidbody>()->setEnabled(undo);
          break;
        case Change::DestroyCrate:
          if (undo) break;
          savedA = logs[3]->log;  // its recorder goes with it
          logs[3] = nullptr;
          bodies.erase(bodies.begin());
          world.destroy(crateA);
          break;
        case Change::HideZone:
          zone->setActive(undo);
          break;
        case Change::WallTurnsSolid:
          if (!undo) wall->getComponent<eng::BoxCollider>()->setTrigger(false);
          break;
        case Change::MoverTurnsDynamic:
          if (!undo) mover->getComponent<eng::Rigidbody>()->setKinematic(false);
          break;
        case Change::DisableCollider:
          crateC->getComponent<eng::BoxCollider>()->setEnabled(undo);
          break;
        case Change::AddPart:
          if (undo) {
            world.destroy(extra);
          } else {
            extra = world.createObject("Keel", &floater->transform());
            extra->transform().setLocalPosition({0, -0.6f, 0});
            extra->addComponent<eng::BoxCollider>()->setSize({0.2f, 0.2f, 0.8f});
          }
          break;
        case Change::ResizePart:
          floater->getComponent<eng::BoxCollider>()->setSize(undo ? Vec3(1) : Vec3(0.6f));
          break;
        case Change::PartTurnsTrigger:
          floater->getComponent<eng::BoxCollider>()->setTrigger(!undo);
          break;
        case Change::ZoneShrinks:
          zone->getComponent<eng::BoxCollider>()->setSize(undo ? Vec3(20, 6, 20) : Vec3(20, 1.5f, 20));
          break;
        case Change::StartListening:
          if (!undo) logs.push_back(quiet->addComponent<Recorder>());
          break;
        case Change::ListenInCallback:
          if (!undo) {
            auto* giver = crateA->addComponent<ListenerGiver>();
            giver->target = quiet;
            giver->logs = &logs;
          }
          break;
        case Change::MoveToHeardBody:
          quietFin->transform().setParent(undo ? &quiet->transform() : &host->transform());
          break;
      }
    }
    world.tick(eng::Time::kFixedDeltaTime);
    if (world.subsystem<eng::PhysicsWorld>().stats().containedPairs > 0) ++run.containedSteps;
    for (eng::Rigidbody* b : bodies) {
      if (!b->gameObject().activeInHierarchy()) continue;
      const Vec3 p = b->position();
      const eng::Quat q = b->rotation();
      run.poses.insert(run.poses.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
  }
  for (Recorder* r : logs) {
    const std::vector<std::string>& log = r ? r->log : savedA;
    run.events.insert(run.events.end(), log.begin(), log.end());
  }
  return run;
}

class ContactShortcutTest : public ::testing::TestWithParam<Change> {};

TEST_P(ContactShortcutTest, SameEventsAndPosesAsTheFullDiff) {
  const Played plain = play(GetParam(), false);
  const Played fast = play(GetParam(), true);
  EXPECT_EQ(fast.events, plain.events);
  EXPECT_EQ(fast.containedSteps, plain.containedSteps);
  EXPECT_GT(plain.containedSteps, 60);
  EXPECT_TRUE(sameBits(fast.poses, plain.poses));
  // The scene has steady pairs of each kind and pairs that begin and end.
  auto has = [&](const std::string& what) { return anyStartsWith(plain.events, what); };
  for (const char* what : {"stay:CrateA", "hit:Ground", "enter:Dart", "exit:Dart", "enter:Mover", "hit:Mover",
                           "enter:Float", "stay:Float", "exit:Float", "stay:Quiet"})
    EXPECT_TRUE(has(what)) << what;
  // The quiet crate's pairs with the trigger round it (crate and fin) are heard once it has a
  // listener, however that came; the body below it hears its own.
  if (GetParam() == Change::MoveToHeardBody) return;
  int hushStays = 0;
  for (const std::string& e : plain.events) hushStays += e == "stay:Hush@55";
  const bool listened = GetParam() == Change::StartListening || GetParam() == Change::ListenInCallback;
  EXPECT_EQ(hushStays, listened ? 3 : 1);
}

std::string changeName(const ::testing::TestParamInfo<Change>& info) {
  static const char* const kNames[] = {"None",           "Teleport",         "DisableBody",       "DestroyCrate",
                                       "HideZone",       "WallTurnsSolid",   "MoverTurnsDynamic", "DisableCollider",
                                       "AddPart",        "ResizePart",       "PartTurnsTrigger",  "ZoneShrinks",
                                       "StartListening", "ListenInCallback", "MoveToHeardBody"};
  return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Changes, ContactShortcutTest,
                         ::testing::Values(Change::None, Change::Teleport, Change::DisableBody, Change::DestroyCrate,
                                           Change::HideZone, Change::WallTurnsSolid, Change::MoverTurnsDynamic,
                                           Change::DisableCollider, Change::AddPart, Change::ResizePart,
                                           Change::PartTurnsTrigger, Change::ZoneShrinks, Change::StartListening,
                                           Change::ListenInCallback, Change::MoveToHeardBody),
                         changeName);

}  // namespace
}  // namespace physics_test
