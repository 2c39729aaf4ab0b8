// A booted game with small test scenes of its own: the real managers (from "Loader"), plus
// scenes that hold only what a case needs (a course of a few gates, a stand-in player that a
// test moves through them, a deadly block, a mine, the play area).
#pragma once

#include <functional>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "src/data/data.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"

class GameController;
class GameView;
class CheckpointManager;

namespace leveltest {

constexpr float kFrame = 1.0f / 60.0f;

class LevelRun {
 public:
  LevelRun();
  eng::World& world() { return run.world; }
  Data& data();
  GameController& controller();
  GameView& view();

  // Registers a scene and plays `level` in it as a level launch would: tempLevel set, the scene
  // requested, and one frame later GameController::start().
  void addScene(const std::string& name, std::function<void(eng::World&)> builder);
  void play(Level level);
  double untilUncovered();
  void untilTutorialEnds();  // level 1: from the start to the end of its tutorial   // advances until the fade has
                             // ended; returns the seconds it took
  void advance(double s) { run.world.advance(s, kFrame); }
  std::string text(const eng::Ref<eng::ui::Text>& t) const;

  testkit::TempDir dir;
  testkit::GameRun run;
};

// Scene pieces.
eng::GameObject* addPlayer(eng::World& w,
                           const eng::Vec3& at);         // tagged "Player", kinematic, colliders tagged like a plane
CheckpointManager* addCourse(eng::World& w, int gates);  // gates 600 m apart along +z from (0, 100, 600)
void moveTo(eng::GameObject* go, const eng::Vec3& p);    // teleports the stand-in's body
Level testLevel(int id, const std::string& scene, int time = 120, LevelType type = LevelType::Normal);

}  // namespace leveltest
