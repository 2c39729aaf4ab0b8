/*
 * Moves the course along as gates report being passed. start() hides the gates and shows the first
 * two; each accepted pass then retires a gate, raises the counter and promotes the following ones.
 * The counter doubles as the index of the gate to fly to, and equals the gate count once the
 * course is done. The screen, sounds, ghost and level controller are looked up at each use and
 * skipped when absent.
 */
#include "src/level/checkpoint_manager.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "src/app/sound_manager.h"
#include "src/data/data_manager.h"
#include "src/level/game_controller.h"
#include "src/level/game_manager.h"
#include "src/level/game_view.h"
#include "src/level/ghost_race.h"
#include "src/level/player_controller.h"
#include "src/menus/notification_manager.h"

namespace {

// Without a data manager this gives 0, which the <= 1 tests treat like level 1.
int playedLevelId() {
  auto* dm = DataManager::instance.get();
  return dm ? dm->data.tempLevel.id : 0;
}

GameController* controller() {
  auto* gm = GameManager::instance.get();
  return gm ? gm->controller.get() : nullptr;
}

}  // namespace

void CheckpointManager::awake() {
  if (!instance) instance = this;
  revivePoint = std::make_shared<RevivePoint>();
}

void CheckpointManager::onFirstFrame() {
  // Level 1 shows no gate while its tutorial runs; start() shows them again.
  if (playedLevelId() <= 1)
    for (auto& ref : checkpoints)
      if (auto* c = ref.get()) c->gameObject().setActive(false);
}

void CheckpointManager::fixedUpdate() {
  if (revivePoint && revivePoint->isSet() && eng::log::wants(eng::LogLevel::Debug)) {
    const eng::Vec3& p = revivePoint->position;
    eng::log::debug("RevivePoint position = (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
                    std::to_string(p.z) + ")");
  }
}

Checkpoint* CheckpointManager::gate(int index) const {
  if (index < 0 || index >= gateCount()) return nullptr;
  return checkpoints[static_cast<size_t>(index)].get();
}

Checkpoint* CheckpointManager::currentGate() const {
  Checkpoint* c = gate(currentCheckpoint);
  // The index alone is not enough: before start() runs, gate 0 already exists at counter 0 but is
  // normally still pending.
  return c && c->status == CheckpointStatus::current ? c : nullptr;
}

Checkpoint* CheckpointManager::nextGate() const {
  Checkpoint* c = gate(currentCheckpoint + 1);
  return c && c->status == CheckpointStatus::next ? c : nullptr;
}

void CheckpointManager::start() {
  currentCheckpoint = 0;
  if (playedLevelId() <= 1)
    for (auto& ref : checkpoints)
      if (auto* c = ref.get()) c->gameObject().setActive(true);
  if (checkpoints.empty()) return;
  // Hiding the whole course first means a restart halfway leaves no gate from the earlier attempt
  // on show.
  for (auto& ref : checkpoints)
    if (auto* c = ref.get()) c->setAsPending();
  if (auto* c = gate(0)) c->setAsCurrent();
  if (auto* c = gate(1)) c->setAsNext();
  showData();
}

void CheckpointManager::checkpointComplete(Checkpoint& checkpoint) {
  if (checkpoint.status != CheckpointStatus::current) return;
  // The status is backed by a check of identity, so a gate that is out of turn cannot advance the
  // counter.
  if (gate(currentCheckpoint) != &checkpoint) return;
  if (currentCheckpoint + 1 > gateCount()) return;
  if (currentCheckpoint >= 1)
    if (auto* prev = gate(currentCheckpoint - 1)) prev->setAsInactive();
  checkpoint.setAsCompleted();
  if (checkpoint.isRevivable) recordRevivePoint();
  if (auto* n = NotificationManager::instance.get()) n->notify(0.25f, "Checkpoint Complete");
  if (auto* s = SoundManager::instance.get()) s->checkpoint();
  // From here the counter names the gate ahead, which is why the ghost is given the counter minus
  // one. With three gates, passing the first shows 1/3, makes gate 1 current and gate 2 next.
  ++currentCheckpoint;
  showData();
  // The split time against the best run, before a last gate completes the level.
  if (auto* g = GhostRace::instance.get()) g->gatePassed(currentCheckpoint - 1);
  if (currentCheckpoint < gateCount()) {
    if (auto* c = gate(currentCheckpoint)) c->setAsCurrent();
  } else if (auto* gc = controller()) {
    gc->_levelUp();
  }
  // Near the end of the course this index is past the last gate, so gate() gives null and no
  // preview is shown.
  if (auto* c = gate(currentCheckpoint + 1)) c->setAsNext();
}

void CheckpointManager::recordRevivePoint() {
  eng::log::debug("XXXXXXXXXX");
  // The plane is inside the gate at this moment, in the air and on the course, with the next
  // gate ahead: the one pose that is known to be safe to fly on from.
  auto* player = PlayerController::instance.get();
  auto* gc = controller();
  // If any of these is absent, an earlier revive point stays as it was.
  if (!player || !gc || !revivePoint) return;
  const eng::Transform& t = player->transform();
  revivePoint->setValues(t.position(), t.rotation(), gc->time);
}

void CheckpointManager::showData() {
  const std::string text = std::to_string(currentCheckpoint) + "/" + std::to_string(gateCount());
  if (auto* v = GameView::instance.get()) v->updateCheckpoints(text);
}
