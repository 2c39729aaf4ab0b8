// The player plane's life: the two deaths and their timelines, damage, and the play area.
#include <gtest/gtest.h>

#include "content/levels/plane_slots.h"
#include "engine/core/analytics.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "src/data/data_manager.h"
#include "src/level/checkpoint_manager.h"
#include "src/level/game_controller.h"
#include "src/level/game_view.h"
#include "src/level/plane_contacts.h"
#include "src/level/player_controller.h"
#include "src/level/vehicle_container.h"
#include "src/level/vehicle_health.h"
#include "src/level/vehicle_kit.h"
#include "src/menus/level_selection.h"
#include "tests/level/level_run.h"

using namespace leveltest;

namespace {

// Plays level attempts around one plane and checks, at set moments of simulated time, how
// contacts, damage and the play area's edge change the plane and the level's state. The blocks
// made here start inactive, so a test picks the instant of contact by switching one on where the
// plane is. Size is the radius of a trigger sphere but the full edge length of a solid box. The
// fixture's scene builder fills the references to the blocks, so they are usable only once the
// level is playing. The play-area tests build a separate scene and move or hide the plane instead.
eng::GameObject* hiddenBlock(eng::World& w, const char* name, const char* tag, const eng::Vec3& at, float size,
                             bool trigger) {
  auto* go = w.createObject(name);
  go->setTag(tag);
  go->transform().setPosition(at);
  if (trigger) {
    auto* s = go->addComponent<eng::SphereCollider>();
    s->setRadius(size);
    s->setTrigger(true);
  } else {
    go->addComponent<eng::BoxCollider>()->setSize({size, size, size});
  }
  go->setActive(false);
  return go;
}

class PlaneLifeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lr.addScene("Hangar", [this](eng::World& w) {
      content::levels::buildPlaneContainer(w, {0, 300, 0}, 0);
      killer = hiddenBlock(w, "Tower", "Player Killer", {0, 300, 0}, 30, false);
      mine = hiddenBlock(w, "Mine", "Landmine", {0, 300, 0}, 4, true);
      second = hiddenBlock(w, "Mine 2", "Landmine", {0, 300, 2}, 4, true);
    });
    lr.play(testLevel(3, "Hangar"));
    lr.untilUncovered();
  }
  VehicleHealth& health() { return *PlayerController::instance->vehicleHealth.get(); }
  eng::GameObject& plane() { return PlayerController::instance->gameObject(); }

  LevelRun lr;
  eng::Ref<eng::GameObject> killer, mine, second;
};

TEST_F(PlaneLifeTest, TheContainerShowsOnlyTheChosenPlane) {
  auto* c = VehicleContainer::instance.get();
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->vehicles.size(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(c->vehicles[i]->activeSelf(), i == 0);
  EXPECT_EQ(c->getCurrentGameobject(), &plane());
  EXPECT_TRUE(plane().compareTag("Player"));
}

TEST_F(PlaneLifeTest, ACrashTimelineHasOneExplosionAndOneWasted) {
  eng::ParticleSystem* fx = health().explosion.get();
  killer->setActive(true);  // 0 s: deadly contact, and it stays in contact
  lr.advance(0.95);
  EXPECT_TRUE(health().deathLock);
  EXPECT_TRUE(plane().activeSelf());
  EXPECT_FALSE(fx->isPlaying());
  lr.advance(0.1);  // 1 s
  EXPECT_TRUE(fx->isPlaying());
  // An object under an inactive parent is inactive too, so the explosion has to be detached before
  // the plane is hidden, or it would vanish with it.
  EXPECT_EQ(fx->transform().parent(), nullptr);  // left where the plane was
  EXPECT_FALSE(plane().activeSelf());
  EXPECT_EQ(lr.controller().state, LevelState::Wasted);
  lr.advance(1.0);  // 2 s
  EXPECT_FALSE(fx->gameObject().activeSelf());
  EXPECT_FALSE(health().deathLock);
  EXPECT_TRUE(lr.view().wastedPanel->activeSelf());
  lr.advance(3.9);
  EXPECT_FALSE(LevelSelection::instance->isVisible);
  lr.advance(0.2);  // 6 s
  EXPECT_TRUE(LevelSelection::instance->isVisible);
  // The killer stayed switched on throughout, so a count of 1 shows that lasting contact does not
  // start a second death.
  EXPECT_EQ(eng::analytics::count("GameController -- Wasted for Level = 1"), 1);
}

TEST_F(PlaneLifeTest, ARevivedPlaneExplodesWhereItDiesTheSecondTime) {
  eng::ParticleSystem* fx = health().explosion.get();
  killer->setActive(true);
  lr.advance(2.1);  // exploded, cleaned up, lock cleared
  ASSERT_FALSE(plane().activeSelf());
  killer->setActive(false);
  const eng::Vec3 firstBlast = fx->transform().position();
  ASSERT_TRUE(CheckpointManager::revivePoint);
  CheckpointManager::revivePoint->setValues({500, 300, 0}, eng::Quat(1, 0, 0, 0), 40);
  health().revive();
  ASSERT_TRUE(plane().activeSelf());
  // revive puts the explosion back under the plane so that it travels along. Left detached, the
  // second blast would play at the first spot, about 500 m from the revive point.
  EXPECT_EQ(fx->transform().parent(), &plane().transform());
  EXPECT_FALSE(fx->gameObject().activeSelf());
  health().death();
  lr.advance(1.05);
  ASSERT_TRUE(fx->isPlaying());
  EXPECT_GT(glm::distance(fx->transform().position(), firstBlast), 400.0f);
  EXPECT_LT(glm::distance(fx->transform().position(), eng::Vec3(500, 300, 0)), 30.0f);
}

TEST_F(PlaneLifeTest, ALandmineThenAKillerMakeOneDeathWithOneLandmineSound) {
  eng::LogCapture log;
  mine->setActive(true);  // 0 s
  lr.advance(0.3);
  killer->setActive(true);
  second->setActive(true);  // within the 0.5 s window: ignored completely
  lr.advance(0.25);         // 0.55 s: the first mine is gone, the second stays
  EXPECT_FALSE(mine->activeSelf());
  EXPECT_TRUE(second->activeSelf());
  EXPECT_EQ(log.count("Landmine"), 1);
  // The second counts from the mine at 0 s. Had the killer at 0.3 s started the count again, the
  // plane would not explode until 1.3 s and the state would still be Playing here.
  lr.advance(0.5);  // 1.05 s
  EXPECT_EQ(lr.controller().state, LevelState::Wasted);
  EXPECT_FALSE(plane().activeSelf());
  lr.advance(2);
  EXPECT_EQ(log.count("Landmine"), 1);
  EXPECT_EQ(eng::analytics::count("GameController -- Wasted for Level = 1"), 1);
}

TEST_F(PlaneLifeTest, DamageFeedsTiltAndNeverKillsByItself) {
  VehicleHealth& h = health();
  h.health = 10;
  h.takeHit(3);
  // 10 becomes -5: a hit of 3 costs 15 here, and health is not clamped at zero. The next hit
  // changes nothing because health is already gone.
  EXPECT_EQ(h.health, -5);
  EXPECT_FLOAT_EQ(h.totalTilt, 0.075f);
  h.takeHit(1);
  EXPECT_EQ(h.health, -5);
  EXPECT_EQ(lr.controller().state, LevelState::Playing);
  PlayerController::instance->stop();  // health gone: the plane is hidden
  EXPECT_FALSE(plane().activeSelf());
}

TEST_F(PlaneLifeTest, TheKitsEngineSoundFollowsTheMusicSettingNotTheSoundSetting) {
  auto* kit = plane().addComponent<VehicleKitController>();
  PlayerController::instance->rcc = kit;
  // The two flags are set opposite ways, so that only the music flag can explain the result. The
  // short advance after each change gives the kit frames in which to pick the setting up.
  lr.data().uiData.musicFlag = false;
  lr.data().uiData.soundFlag = true;
  lr.advance(0.05);
  EXPECT_FALSE(kit->engineSoundOn);
  EXPECT_EQ(kit->audioMode, VehicleKitController::AudioMode::Off);
  lr.data().uiData.musicFlag = true;
  lr.advance(0.05);
  EXPECT_TRUE(kit->engineSoundOn);
}

// A 200 m play-area box around a test plane, with the attempt under way.
void playInABox(LevelRun& lr, eng::Ref<eng::GameObject>& probe) {
  // The volume spans -100 to 100 in x and z and 0 to 200 in y. The builder writes to the caller's
  // probe whenever it runs, so that variable has to stay alive as long as the scene may be built.
  lr.addScene("Box", [&](eng::World& w) {
    auto* area = w.createObject("Play Area");
    area->transform().setPosition({0, 100, 0});
    auto* box = area->addComponent<eng::BoxCollider>();
    box->setSize({200, 200, 200});
    box->setTrigger(true);
    area->addComponent<OutOfArea>();
    probe = addPlayer(w, {0, 100, 0});
  });
  lr.play(testLevel(3, "Box"));
  lr.untilUncovered();
}

TEST(PlayArea, AWingLeavingTheVolumeWhileTheFuselageIsInsideCountsAsLeaving) {
  LevelRun lr;
  eng::Ref<eng::GameObject> probe;
  playInABox(lr, probe);
  // The fuselage (1 m either side) stays inside; the right wing (2 to 8 m out) is wholly out.
  moveTo(probe.get(), {98.5f, 100, 0});
  // The fuselage covers x 97.5 to 99.5, still within 100; the right wing covers 100.5 to 106.5,
  // past it. One collider leaving is enough, even with another still inside.
  lr.advance(0.1);
  EXPECT_EQ(lr.controller().state, LevelState::OutOfArea);
  EXPECT_TRUE(lr.view().outOfAreaPanel->activeSelf());
  lr.advance(4.1);
  EXPECT_FALSE(lr.view().outOfAreaPanel->activeSelf());
  EXPECT_EQ(lr.controller().state, LevelState::Playing);  // restarted
  EXPECT_EQ(lr.world().activeSceneName(), "Box");
}

// Hiding the plane (as its death does) takes its colliders out of the volume: that is not
// leaving the play area.
TEST(PlayArea, APlaneHiddenInsideTheVolumeHasNotLeftIt) {
  LevelRun lr;
  eng::Ref<eng::GameObject> probe;
  playInABox(lr, probe);
  // Gives the colliders time to be inside the volume first; otherwise hiding the plane would end
  // no overlap and the test would prove nothing.
  lr.advance(0.1);
  probe->setActive(false);
  lr.advance(0.5);
  EXPECT_EQ(lr.controller().state, LevelState::Playing);
}

}  // namespace
