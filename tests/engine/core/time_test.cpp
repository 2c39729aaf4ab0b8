// Time, the fixed step, delayed calls and routines.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world.h"

namespace {

// Runs worlds on simulated time and counts what fires: fixed steps, delayed and repeating calls,
// and coroutine routines. Small components count or stamp their own progress, and the tests move
// the clock with advance() for a span or tick() for one frame. Calls and routines belong to a
// component and follow scaled time, so a time scale of 0 freezes them and the end of their owner
// ends them.
struct Counter : eng::Component {
  int fixed = 0;
  void fixedUpdate() override { ++fixed; }
};

TEST(TimeTest, FixedStepRunsFromTheAccumulatorAndIsCapped) {
  eng::World world;
  auto* c = world.createObject("c")->addComponent<Counter>();
  world.advance(1.0, 1.0f / 60.0f);
  // 50 steps in one second means a fixed step of 0.02 s.
  EXPECT_EQ(c->fixed, 50);
  // At 0.02 s a step, 5 s would be 250 steps; the cap keeps one slow frame from running them all.
  world.tick(5.0f);  // a stall: at most the cap of steps
  EXPECT_LE(c->fixed, 50 + eng::Time::kMaxStepsPerFrame);
  world.time().timeScale = 0;
  const int before = c->fixed;
  world.advance(1.0);
  EXPECT_EQ(c->fixed, before);
}

TEST(TimeTest, VirtualClockAdvancesMinutesQuickly) {
  eng::World world;
  world.advance(121.0);
  EXPECT_NEAR(world.time().time, 121.0, 1.0 / 60.0);
}

struct Host : eng::Component {};

TEST(InvokeTest, DelayedAndRepeatingCallsFreezeAtTimeScaleZeroAndCancel) {
  eng::World world;
  auto* h = world.createObject("h")->addComponent<Host>();
  int once = 0, ticks = 0;
  h->invoke([&] { ++once; }, 0.5f);
  h->invokeRepeating([&] { ++ticks; }, 1.0f, 1.0f);
  world.advance(0.45);
  EXPECT_EQ(once, 0);
  world.advance(0.1);
  EXPECT_EQ(once, 1);
  world.time().timeScale = 0;
  world.advance(5.0);
  // At scale 0 the clock stays near 0.55, so the first repeat, due at 1, does not come however
  // long the world advances.
  EXPECT_EQ(ticks, 0);
  world.time().timeScale = 1;
  world.advance(3.0);  // time is now 3.55: calls at 1, 2 and 3
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(h->isInvoking());
  h->cancelInvokes();
  EXPECT_FALSE(h->isInvoking());
  world.advance(3.0);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(once, 1);
}

TEST(InvokeTest, ARepeatingCallMayCancelItself) {
  eng::World world;
  auto* h = world.createObject("h")->addComponent<Host>();
  int n = 0;
  h->invokeRepeating(
      [&] {
        // Cancels from inside the running call. With a first delay of 0 and a 0.1 s interval,
        // about 20 calls would fit into the 2 s; the count must stop at 2.
        if (++n == 2) h->cancelInvokes();
      },
      0.0f, 0.1f);
  world.advance(2.0);
  EXPECT_EQ(n, 2);
}

TEST(InvokeTest, InvokesEndWithTheirComponent) {
  eng::World world;
  auto* go = world.createObject("h");
  auto* h = go->addComponent<Host>();
  int n = 0;
  h->invoke([&] { ++n; }, 0.2f);
  world.destroy(go);
  world.advance(1.0);
  EXPECT_EQ(n, 0);
}

// Stamps the time at the start and after each wait: about 0, then 1 s on, one frame on, and 2 s
// on.
struct Sequencer : eng::Component {
  std::vector<double> stamps;
  eng::Routine run() {
    stamps.push_back(world().time().time);
    co_await eng::seconds(1.0f);
    stamps.push_back(world().time().time);
    co_await eng::nextFrame();
    stamps.push_back(world().time().time);
    co_await eng::seconds(2.0f);
    stamps.push_back(world().time().time);
  }
};

TEST(RoutineTest, WaitsFollowScaledTimeAndFreezeAtZero) {
  eng::World world;
  auto* s = world.createObject("s")->addComponent<Sequencer>();
  s->startRoutine(s->run());
  ASSERT_EQ(s->stamps.size(), 1u);  // runs synchronously up to its first wait
  world.advance(1.0);
  ASSERT_EQ(s->stamps.size(), 2u);
  EXPECT_NEAR(s->stamps[1], 1.0, 0.02);
  world.tick(1.0f / 60);
  ASSERT_EQ(s->stamps.size(), 3u);
  world.time().timeScale = 0;
  world.advance(10.0);
  EXPECT_EQ(s->stamps.size(), 3u);
  world.time().timeScale = 1;
  // Slightly more than the 2 s wait, so that whole frames are sure to reach its end.
  world.advance(2.05);
  ASSERT_EQ(s->stamps.size(), 4u);
  EXPECT_EQ(world.routineCount(), 0);
}

struct Holder : eng::Component {
  int* progress = nullptr;
  eng::Routine run() {
    std::vector<int> local(100, 7);  // owned by the frame: must be freed when stopped
    for (;;) {
      co_await eng::seconds(0.1f);
      ++*progress;
    }
  }
};

TEST(RoutineTest, RoutinesEndWhenTheirOwnerIsDeactivatedOrDestroyed) {
  eng::World world;
  int progress = 0;
  auto* go = world.createObject("h");
  auto* h = go->addComponent<Holder>();
  h->progress = &progress;
  h->startRoutine(h->run());
  // Waits of 0.1 s end near 0.1, 0.2 and 0.3, so 0.35 s gives 3 rounds with room on both sides.
  world.advance(0.35);
  EXPECT_EQ(progress, 3);
  go->setActive(false);
  EXPECT_EQ(world.routineCount(), 0);
  go->setActive(true);
  world.advance(1.0);
  EXPECT_EQ(progress, 3);  // not resumed by reactivation
  h->startRoutine(h->run());
  world.advance(0.25);
  // The new routine adds 2 rounds in 0.25 s; had the old one come back as well, the count would be
  // higher.
  EXPECT_EQ(progress, 5);
  world.destroy(go);
  world.advance(1.0);
  EXPECT_EQ(progress, 5);
}

struct SelfHider : eng::Component {
  bool after = false;
  eng::Routine run() {
    co_await eng::nextFrame();
    gameObject().setActive(false);  // stops this very routine once it next waits
    co_await eng::nextFrame();
    after = true;
  }
};

TEST(RoutineTest, ARoutineThatHidesItsOwnerEndsSafely) {
  eng::World world;
  auto* s = world.createObject("s")->addComponent<SelfHider>();
  s->startRoutine(s->run());
  world.advance(0.2);
  EXPECT_FALSE(s->after);
  EXPECT_EQ(world.routineCount(), 0);
}

TEST(RoutineTest, StartingOnAHiddenObjectDoesNothing) {
  eng::World world;
  auto* go = world.createObject("s");
  auto* s = go->addComponent<Sequencer>();
  go->setActive(false);
  // An id of 0 means no routine was started. The empty stamps show that the body did not run even
  // to its first wait, and that calling run() alone does not begin it.
  EXPECT_EQ(s->startRoutine(s->run()), 0u);
  EXPECT_TRUE(s->stamps.empty());
}

}  // namespace
