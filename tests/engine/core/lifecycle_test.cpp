// Lifecycle order, activation, destruction and handles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"

namespace {

// Takes worlds through object creation, activation, destruction and scene loads, and checks which
// hooks run and when. Tracer appends "id:hook" to the vector that g_trace points to, and the
// fixture points it at its own trace for the length of one test. Those tests compare the whole
// list or its last entry between calls and ticks. The scene and template tests make a world of
// their own and look at names, tags, handles and positions instead.
std::vector<std::string>* g_trace = nullptr;

struct Tracer : eng::Component {
  std::string id;
  explicit Tracer(std::string i) : id(std::move(i)) {}
  void note(const char* what) {
    // The pointer is null outside a LifecycleTest body, and a hook that runs then is dropped.
    if (g_trace) g_trace->push_back(id + ":" + what);
  }
  void awake() override { note("awake"); }
  void onEnable() override { note("enable"); }
  void onFirstFrame() override { note("start"); }
  void update() override { note("update"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
};

struct Quiet : eng::Component {};  // overrides no per-frame phase

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_trace = &trace; }
  // Runs before the fixture's members are destroyed, so hooks that the world's own destruction
  // sets off find null and write nothing.
  void TearDown() override { g_trace = nullptr; }
  std::vector<std::string> trace;
  eng::World world;
};

TEST_F(LifecycleTest, CreatedActiveRunsAwakeEnableThenStartBeforeFirstUpdate) {
  auto* go = world.createObject("a");
  go->addComponent<Tracer>("t");
  // Both hooks have run by the time addComponent returns; the first-frame hook waits for a tick.
  EXPECT_EQ(trace, (std::vector<std::string>{"t:awake", "t:enable"}));
  world.tick(0.016f);
  world.tick(0.016f);
  EXPECT_EQ(trace, (std::vector<std::string>{"t:awake", "t:enable", "t:start", "t:update", "t:update"}));
  world.destroy(go);
  // Disabling happens inside destroy(), while onDestroy waits for the next tick.
  EXPECT_EQ(trace.back(), "t:disable");
  world.tick(0.016f);
  EXPECT_EQ(trace.back(), "t:destroy");
}

TEST_F(LifecycleTest, CreatedInactiveWaitsForFirstActivation) {
  auto* go = world.createObject("a");
  go->setActive(false);
  go->addComponent<Tracer>("t");
  world.tick(0.016f);
  // A component added to an inactive object gets no hook at all, not even awake, however many
  // frames pass.
  EXPECT_TRUE(trace.empty());
  go->setActive(true);
  world.tick(0.016f);
  go->setActive(false);
  go->setActive(true);
  // The second activation adds just a disable and an enable: awake and the first-frame hook run
  // once in a component's life.
  EXPECT_EQ(trace, (std::vector<std::string>{"t:awake", "t:enable", "t:start", "t:update", "t:disable", "t:enable"}));
}

TEST_F(LifecycleTest, BatchDefersAwakeUntilTheHierarchyExists) {
  struct NeedsSibling : eng::Component {
    bool sawSibling = false;
    void awake() override { sawSibling = getComponent<Quiet>() != nullptr; }
  };
  // Without the batch, awake would run inside the first addComponent, before Quiet is on the
  // object, and getComponent would return null. endBatch() runs the awakes that were held back.
  world.beginBatch();
  auto* go = world.createObject("a");
  auto* n = go->addComponent<NeedsSibling>();
  go->addComponent<Quiet>();
  world.endBatch();
  EXPECT_TRUE(n->sawSibling);
}

TEST_F(LifecycleTest, HidingAParentHidesChildrenAndComponentLookupsFollow) {
  auto* root = world.createObject("root");
  auto* child = world.createObject("child", &root->transform());
  auto* grandchild = world.createObject("grand", &child->transform());
  grandchild->addComponent<Quiet>();
  EXPECT_NE(root->getComponentInChildren<Quiet>(), nullptr);
  EXPECT_EQ(grandchild->getComponentInParent<Quiet>(), grandchild->getComponent<Quiet>());
  child->setActive(false);
  EXPECT_FALSE(grandchild->activeInHierarchy());
  // activeSelf is the object's own flag, which hiding a parent leaves alone; activeInHierarchy
  // also takes in the parents.
  EXPECT_TRUE(grandchild->activeSelf());
  // The downward lookup skips inactive objects unless it is passed true.
  EXPECT_EQ(root->getComponentInChildren<Quiet>(), nullptr);
  EXPECT_NE(root->getComponentInChildren<Quiet>(true), nullptr);
  EXPECT_EQ(root->transform().find("child/grand"), &grandchild->transform());
  EXPECT_EQ(world.findByPath("root/child/grand"), grandchild);
  EXPECT_EQ(world.find("grand"), nullptr);  // inactive objects are not found by name
  EXPECT_EQ(root->transform().child(0), &child->transform());
  EXPECT_EQ(root->transform().child(1), nullptr);
}

TEST_F(LifecycleTest, DestroyedObjectReadsAbsentThroughEveryHandle) {
  auto* go = world.createObject("a");
  auto* child = world.createObject("b", &go->transform());
  auto* q = child->addComponent<Quiet>();
  eng::Ref<eng::GameObject> rgo(go);
  eng::Ref<Quiet> rq(q);
  // A handle to the base class made from a handle to the derived one has to go absent with it.
  eng::Ref<eng::Component> rbase(rq);
  world.destroy(go);
  // The handles read absent as soon as destroy() returns, before the tick that finishes the
  // destruction, and the child's component goes with its parent.
  EXPECT_FALSE(rgo);
  EXPECT_FALSE(rq);
  EXPECT_EQ(rbase.get(), nullptr);
  world.tick(0.016f);
  EXPECT_EQ(rq.get(), nullptr);
  EXPECT_EQ(world.objects().size(), 0u);
  // A new object may reuse the slot; old handles must still read absent.
  auto* fresh = world.createObject("c");
  fresh->addComponent<Quiet>();
  EXPECT_FALSE(rq);
  EXPECT_FALSE(rgo);
}

// A game class's start() is a game action (start an attempt, a course): the engine never calls
// it, however the component comes alive, and only the game's own call runs it.
TEST_F(LifecycleTest, AGameStartNobodyCallsNeverRuns) {
  struct GameAction : eng::Component {
    int starts = 0;
    int firstFrames = 0;
    void start() { ++starts; }
    void onFirstFrame() override { ++firstFrames; }
    void update() override {}
  };
  struct PlainGameAction : eng::Component {  // no engine hook at all
    int starts = 0;
    void start() { ++starts; }
  };
  auto* active = world.createObject("active");
  auto* a = active->addComponent<GameAction>();
  auto* p = active->addComponent<PlainGameAction>();
  auto* later = world.createObject("later");
  later->setActive(false);
  auto* b = later->addComponent<GameAction>();
  world.tick(0.016f);
  later->setActive(true);
  world.tick(0.016f);
  later->setActive(false);
  later->setActive(true);
  // Switching the component off and on is another way to come alive again. It must neither call
  // start() nor run onFirstFrame() a second time, so firstFrames stays at 1.
  a->setEnabled(false);
  a->setEnabled(true);
  world.tick(0.016f);
  EXPECT_EQ(a->starts, 0);
  EXPECT_EQ(b->starts, 0);
  EXPECT_EQ(p->starts, 0);
  EXPECT_EQ(a->firstFrames, 1);
  EXPECT_EQ(b->firstFrames, 1);
  a->start();
  EXPECT_EQ(a->starts, 1);
}

TEST_F(LifecycleTest, PerFrameWorkIsOptIn) {
  EXPECT_EQ(eng::detail::ticksOf<Quiet>(), 0u);
  // ticksOf gives the per-frame phases a type overrides as bits. Tracer has six hooks, but update
  // is the one among them that sets a bit here.
  EXPECT_EQ(eng::detail::ticksOf<Tracer>(), static_cast<unsigned>(eng::detail::kUpdate));
}

TEST_F(LifecycleTest, TypeNamesDropNamespaces) {
  auto* go = world.createObject("a");
  EXPECT_EQ(go->addComponent<Quiet>()->typeName(), "Quiet");
}

// A scene load asked for mid-frame takes effect at the end of the frame.
TEST(SceneTest, LoadTakesEffectAtEndOfFrameAndKeptObjectsSurvive) {
  eng::World world;
  struct Asker : eng::Component {
    // Points at a bool in the test, because the component is gone by the time the result is read.
    bool* sawOld = nullptr;
    void update() override {
      world().loadScene("Two");
      *sawOld = world().activeSceneName() == "One" && world().find("one-object") != nullptr;
      // Destroys the component and not its object, so "keeper" can still be found after the load.
      world().destroy(this);
    }
  };
  world.registerScene("One", [](eng::World& w) { w.createObject("one-object"); });
  world.registerScene("Two", [](eng::World& w) { w.createObject("two-object"); });
  world.loadScene("One");
  world.tick(0.016f);
  auto* keeper = world.createObject("keeper");
  bool sawOld = false;
  eng::Ref<Asker> asker(keeper->addComponent<Asker>());
  asker->sawOld = &sawOld;
  world.dontDestroyOnLoad(keeper);
  // Taken while scene One is live, to show that the load destroys the objects that were not kept.
  eng::Ref<eng::GameObject> oneObj(world.find("one-object"));
  world.tick(0.016f);
  EXPECT_TRUE(sawOld);
  EXPECT_FALSE(asker);  // it destroyed itself
  EXPECT_EQ(world.activeSceneName(), "Two");
  EXPECT_FALSE(oneObj);
  EXPECT_NE(world.find("two-object"), nullptr);
  EXPECT_NE(world.find("keeper"), nullptr);
}

TEST(SceneTest, ReloadRebuildsTheActiveScene) {
  eng::World world;
  int builds = 0;
  world.registerScene("S", [&](eng::World& w) {
    ++builds;
    w.createObject("x");
  });
  world.loadScene("S");
  world.tick(0.016f);
  world.reloadScene();
  world.tick(0.016f);
  EXPECT_EQ(builds, 2);
  // Each build makes one "x", so a count of 1 after two builds shows that the reload removed the
  // first one.
  EXPECT_EQ(world.findAllWithTag("Untagged").size(), 1u);
}

TEST(SceneTest, UnknownSceneIsRefused) {
  eng::World world;
  world.loadScene("nope");
  EXPECT_FALSE(world.sceneLoadPending());
}

TEST(TemplateTest, InstantiateBuildsAFreshHierarchyUnderAParent) {
  eng::World world;
  eng::Template t = [](eng::World& w) {
    auto* root = w.createObject("car");
    w.createObject("wheel", &root->transform())->setTag("Wheel");
    return root;
  };
  auto* parent = world.createObject("traffic");
  parent->transform().setPosition({10, 0, 0});
  auto* a = world.instantiate(t, &parent->transform());
  auto* b = world.instantiate(t, eng::Vec3(1, 2, 3), eng::Quat(1, 0, 0, 0), &parent->transform());
  EXPECT_NE(a, b);
  EXPECT_EQ(parent->transform().childCount(), 2);
  // The template leaves its root at the origin, so under a parent at x = 10 its world x is 10.
  EXPECT_FLOAT_EQ(a->transform().position().x, 10.0f);
  EXPECT_FLOAT_EQ(b->transform().position().y, 2.0f);
  EXPECT_EQ(world.findAllWithTag("Wheel").size(), 2u);
}

}  // namespace
