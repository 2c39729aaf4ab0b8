// The checkpoint course: gate states and children, the counter, what counts as a pass.
#include <gtest/gtest.h>

#include "content/screens/level/notifications.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "src/level/checkpoint_manager.h"
#include "src/level/game_controller.h"
#include "src/level/game_view.h"
#include "src/menus/notification_manager.h"
#include "tests/level/level_run.h"

using namespace leveltest;

namespace {

class CourseTest : public ::testing::Test {
 protected:
  // The scene builder is kept and runs again when a restart reloads the scene, so it holds its own
  // copy of gates and points player and stranger at the new objects.
  void build(int gates) {
    lr.addScene("Course", [this, gates](eng::World& w) {
      addCourse(w, gates);
      content::makeNotificationCanvas(w);
      player = addPlayer(w, {0, 100, 0});
      stranger = w.createObject("Traffic");
      stranger->transform().setPosition({0, 100, -50});
      auto* body = stranger->addComponent<eng::Rigidbody>();
      body->setKinematic(true);
      stranger->addComponent<eng::BoxCollider>()->setSize({3, 3, 3});
    });
    lr.play(testLevel(3, "Course"));
    lr.untilUncovered();
  }
  Checkpoint* gate(int i) { return CheckpointManager::instance->checkpoints[static_cast<size_t>(i)].get(); }
  // Puts the body in the gate's centre for 0.1 s, about six frames, so that physics can report the
  // contact. Then it moves 200 m aside, so that a later call is a fresh entry.
  void enter(eng::GameObject* go, int i) {
    moveTo(go, gate(i)->transform().position());
    lr.advance(0.1);
    moveTo(go, gate(i)->transform().position() + eng::Vec3(200, 0, 0));
    lr.advance(0.1);
  }
  // Children 0 and 1 show on the current gate, child 2 on the next one; the cases below check both
  // sets.
  static bool shown(Checkpoint* c, int child) { return c->transform().child(child)->gameObject().activeSelf(); }

  LevelRun lr;
  eng::Ref<eng::GameObject> player, stranger;
};

TEST_F(CourseTest, AOneGateCourse) {
  build(1);
  Checkpoint* g = gate(0);
  EXPECT_EQ(lr.text(lr.view().checkpoints), "0/1");
  EXPECT_EQ(g->status, CheckpointStatus::current);
  EXPECT_TRUE(g->gameObject().activeSelf());
  EXPECT_TRUE(g->body->enabled());
  EXPECT_TRUE(shown(g, 0) && shown(g, 1) && !shown(g, 2));
  // With one gate nothing follows the current one, and the manager answers null.
  EXPECT_EQ(CheckpointManager::instance->nextGate(), nullptr);
  enter(player.get(), 0);
  EXPECT_EQ(lr.text(lr.view().checkpoints), "1/1");
  EXPECT_FALSE(g->gameObject().activeSelf());
  // Passing the last gate also ends the level.
  EXPECT_EQ(lr.controller().state, LevelState::Completed);
}

TEST_F(CourseTest, FlyingThroughTheNextGateFirstDoesNothing) {
  build(2);
  EXPECT_EQ(gate(1)->status, CheckpointStatus::next);
  // The next gate can be seen, but its body is off, so flying through it out of turn is not
  // noticed.
  EXPECT_FALSE(gate(1)->body->enabled());
  EXPECT_TRUE(!shown(gate(1), 0) && !shown(gate(1), 1) && shown(gate(1), 2));
  enter(player.get(), 1);
  EXPECT_EQ(lr.text(lr.view().checkpoints), "0/2");
  EXPECT_EQ(gate(0)->status, CheckpointStatus::current);
  EXPECT_EQ(gate(1)->status, CheckpointStatus::next);
}

TEST_F(CourseTest, PassedGatesGoCompletedThenInactiveAndOnlyThePlayerCounts) {
  build(4);
  enter(stranger.get(), 0);  // traffic in the gate: nothing
  EXPECT_EQ(lr.text(lr.view().checkpoints), "0/4");
  enter(player.get(), 0);
  // The body is back inside a gate that was passed a moment ago; the counter must stay at 1.
  enter(player.get(), 0);  // again: already passed, nothing
  EXPECT_EQ(lr.text(lr.view().checkpoints), "1/4");
  enter(player.get(), 1);
  // The two gates behind the plane are both hidden but differ in status: the one just passed is
  // completed, and it turns inactive when the following gate is passed.
  EXPECT_EQ(gate(0)->status, CheckpointStatus::inactive);
  EXPECT_EQ(gate(1)->status, CheckpointStatus::completed);
  EXPECT_FALSE(gate(0)->gameObject().activeSelf());
  EXPECT_FALSE(gate(1)->gameObject().activeSelf());
  EXPECT_EQ(CheckpointManager::instance->currentGate(), gate(2));
  EXPECT_EQ(CheckpointManager::instance->nextGate(), gate(3));
  // Exactly two gates are visible in steady play.
  int visible = 0;
  for (int i = 0; i < 4; ++i) visible += gate(i)->gameObject().activeSelf();
  EXPECT_EQ(visible, 2);
  // Each pass raised the notification (upper case, after 0.25 s).
  ASSERT_NE(NotificationManager::instance.get(), nullptr);
  auto* slot = NotificationManager::instance->notifications[0].get();
  EXPECT_EQ(slot->text->text, "CHECKPOINT COMPLETE");
}

TEST_F(CourseTest, ARestartReloadsTheCourseAndForgetsTheRevivePoint) {
  build(4);
  // The revive point is filled in by hand and one gate is flown, so the restart has both a point
  // to clear and a count to take back to zero.
  gate(3)->isRevivable = true;
  CheckpointManager::revivePoint->setValues({1, 2, 3}, eng::Quat(1, 0, 0, 0), 50);
  enter(player.get(), 0);
  lr.controller().restartLevel();
  lr.advance(0.1);
  EXPECT_EQ(CheckpointManager::revivePoint->position, eng::Vec3(0.0f));
  // A time of -1 goes with a cleared revive point.
  EXPECT_EQ(CheckpointManager::revivePoint->time, -1);
  lr.untilUncovered();
  EXPECT_EQ(lr.text(lr.view().checkpoints), "0/4");
  EXPECT_EQ(lr.controller().state, LevelState::Playing);
}

TEST_F(CourseTest, ARevivableGateRecordsThePlanesPoseAndTheTimeLeft) {
  build(3);
  gate(1)->isRevivable = true;
  enter(player.get(), 0);
  // Gate 0 was not marked revivable, so passing it records nothing.
  EXPECT_FALSE(CheckpointManager::revivePoint->isSet());
  // Lets the clock run down, so the recorded time can be told from the full limit the level began
  // with.
  lr.advance(2);
  const int timeLeft = lr.controller().time;
  enter(player.get(), 1);
  const RevivePoint& rp = *CheckpointManager::revivePoint;
  EXPECT_TRUE(rp.isSet());
  // enter() itself takes 0.2 s, in which the clock may drop by one second, hence the tolerance of
  // 1.
  EXPECT_NEAR(rp.time, timeLeft, 1);
  EXPECT_NEAR(rp.position.z, gate(1)->transform().position().z, 1.0f);
}

}  // namespace
