#include "tests/level/level_run.h"

#include "content/levels/gates.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "src/data/data_manager.h"
#include "src/level/checkpoint_manager.h"
#include "src/level/game_controller.h"
#include "src/level/game_manager.h"
#include "src/level/game_view.h"
#include "src/level/player_controller.h"
#include "src/level/tutorial_manager.h"
#include "src/menus/level_selection.h"
#include "src/menus/main_menu.h"
#include "src/menus/profile.h"
#include "src/menus/welcome_back.h"

namespace leveltest {

// run is built on dir's path, which works because dir is declared before it: members are built in
// that order and destroyed in reverse, so the directory outlives the game.
LevelRun::LevelRun() : run(dir.path()) {
  run.boot();
  // The player has gone through the menus: the first run's profile screen and the main menu
  // are closed before a level starts.
  if (auto* s = Profile::instance.get()) s->close(false);
  if (auto* s = WelcomeBack::instance.get()) s->close(false);
  if (auto* s = MainMenu::instance.get()) s->close(false);
}

Data& LevelRun::data() { return DataManager::instance->data; }
GameController& LevelRun::controller() { return *GameManager::instance->controller.get(); }
GameView& LevelRun::view() { return *GameView::instance.get(); }

void LevelRun::addScene(const std::string& name, std::function<void(eng::World&)> builder) {
  run.world.registerScene(name, std::move(builder));
}

void LevelRun::play(Level level) {
  data().tempLevel = level;
  run.world.loadScene(level.name);
  // One frame lets the requested scene load, so that its objects exist before the controller
  // starts.
  run.world.tick(kFrame);
  if (auto* ls = LevelSelection::instance.get()) ls->close(false);  // as the launch does
  controller().revivalChances = level.revivalChances;
  controller().start();
}

void LevelRun::untilTutorialEnds() {
  // One second of lead, four seconds for each panel and a small margin: three panels would give 1
  // + 12 + 0.1 = 13.1 s.
  advance(1.0 + 4.0 * static_cast<double>(TutorialManager::instance->panels.size()) + 0.1);
}

double LevelRun::untilUncovered() {
  double t = 0;
  // Gives up after about 10 s, so a fade that never ends shows as a long result and not as a test
  // that hangs.
  while (view().fadingPanel->activeSelf() && t < 10) {
    run.world.tick(kFrame);
    t += kFrame;
  }
  return t;
}

std::string LevelRun::text(const eng::Ref<eng::ui::Text>& t) const { return t ? t->text : std::string("<none>"); }

eng::GameObject* addPlayer(eng::World& w, const eng::Vec3& at) {
  w.beginBatch();
  auto* go = w.createObject("Probe Plane");
  go->setTag("Player");
  go->transform().setPosition(at);
  auto* body = go->addComponent<eng::Rigidbody>();
  // Kinematic and without gravity, the plane stays exactly where a test puts it.
  body->setKinematic(true);
  body->setUseGravity(false);
  auto* fuselage = w.createObject("Fuselage", &go->transform());
  fuselage->setTag("Fuselage");
  fuselage->addComponent<eng::BoxCollider>()->setSize({2, 2, 12});
  auto* wing = w.createObject("Wing", &go->transform());  // the right wing, from 2 to 8 m out
  wing->setTag("Wing");
  wing->transform().setLocalPosition({5, 0, 0});
  wing->addComponent<eng::BoxCollider>()->setSize({6, 0.5f, 3});
  // Added last, when the body and the tagged parts are already there.
  go->addComponent<PlayerController>();
  w.endBatch();
  return go;
}

CheckpointManager* addCourse(eng::World& w, int gates) {
  std::vector<content::levels::GatePose> poses;
  for (int i = 0; i < gates; ++i) {
    content::levels::GatePose p;
    p.position = {0, 100, 600.0f * (i + 1)};
    poses.push_back(p);
  }
  return content::levels::buildCourse(w, poses, 25)->getComponent<CheckpointManager>();
}

void moveTo(eng::GameObject* go, const eng::Vec3& p) { go->transform().setPosition(p); }

Level testLevel(int id, const std::string& scene, int time, LevelType type) {
  return Level(id, scene, time, 0, 0.5f, type);
}

}  // namespace leveltest
