// A game-play scene's flight pieces, built from the game's own content: progress store and
// sound manager, plane 0 with a player controller, camera rig, cockpit HUD and controls.
#pragma once

#include <gtest/gtest.h>

#include "content/hud/flight_hud.h"
#include "content/planes/planes.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "src/app/sound_manager.h"
#include "src/data/data_manager.h"
#include "src/flight/controls_manager.h"
#include "src/flight/fighter_center_control_system.h"
#include "src/flight/fighter_simple_flight_system.h"
#include "src/flight/my_controls.h"
#include "src/hud/fighter_hud_system.h"
#include "src/level/player_controller.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"

namespace flighttest {

// Gives flight tests a running scene: the constructor builds the store, sound, camera rig, HUD,
// controls and plane in one world and runs a frame, so a test starts with everything in place.
// Tests then post keys or change the store's data, advance with frames() and read the result
// through the kept pointers.
class FlightScene : public ::testing::Test {
 protected:
  // At 0.02 s a frame equals one physics step, so a number of frames is also a number of steps.
  static constexpr float kFrame = 1.0f / 50.0f;  // one physics step per frame

  FlightScene() : run(dir.path()) {
    eng::World& w = run.world;
    // The screen size is set before the HUD and the controls canvas are built.
    w.input().setScreenSize({1280, 720});
    store = w.createObject("Store")->addComponent<DataManager>();
    auto* soundObj = w.createObject("Sound");
    source = soundObj->addComponent<eng::AudioSource>();
    soundObj->addComponent<SoundManager>();
    rig = content::makeCameraRig(w);
    hudRoot = content::makeCockpitHud(w);
    controlsRoot = content::makeControlsCanvas(w);
    plane = content::makePlane(w, 0);
    plane->addComponent<PlayerController>();
    plane->transform().setPosition({0, 200, 0});
    hub = plane->getComponent<Korvane::FighterGame::FighterCenterControlSystem>();
    flight = plane->getComponent<Korvane::FighterGame::FighterSimpleFlightSystem>();
    // Runs after the plane has been placed, so its first frame is already at height 200.
    frames(1);
  }
  eng::World& world() { return run.world; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) run.world.tick(kFrame);
  }
  // Only posts the change; call frames() afterwards to let the scene act on it.
  void key(eng::Key k, bool down) { run.world.input().postKey(k, down); }
  eng::GameObject* mainCamera() { return run.world.findWithTag("MainCamera"); }
  // Looked up on each call, so it follows the current instance.
  MyControls* controls() { return MyControls::instance.get(); }
  void setScheme(ControlType t) { store->data.controlType = t; }

  // Must stay declared before run: members are built in this order and destroyed in reverse, so
  // the directory exists before run takes its path and outlives it.
  testkit::TempDir dir;
  testkit::GameRun run;
  DataManager* store = nullptr;
  eng::AudioSource* source = nullptr;
  eng::GameObject* rig = nullptr;
  eng::GameObject* hudRoot = nullptr;
  eng::GameObject* controlsRoot = nullptr;
  eng::GameObject* plane = nullptr;
  Korvane::FighterGame::FighterCenterControlSystem* hub = nullptr;
  Korvane::FighterGame::FighterSimpleFlightSystem* flight = nullptr;
};

}  // namespace flighttest
