/*
 * Switches the gate object and its parts to match its place in the course. The setters change
 * status and visibility together, so the trigger handler can tell from the status whether this is
 * the gate to fly through. A valid pass is handed to the course's manager, which calls the setters
 * that move the course on.
 */
#include "src/level/checkpoint.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "src/level/checkpoint_manager.h"
#include "src/level/player_controller.h"

void Checkpoint::awake() {
  if (!body) body = getComponent<eng::MeshRenderer>();
}

void Checkpoint::showChild(int index, bool on) {
  if (eng::Transform* c = transform().child(index)) c->gameObject().setActive(on);
}

void Checkpoint::setBody(bool on) {
  if (auto* r = body.get()) r->setEnabled(on);
}

void Checkpoint::setAsPending() {
  status = CheckpointStatus::pending;
  gameObject().setActive(false);
}

void Checkpoint::setAsCurrent() {
  status = CheckpointStatus::current;
  gameObject().setActive(true);
  setBody(true);
  showChild(0, true);
  showChild(1, true);
  showChild(2, false);
}

void Checkpoint::setAsNext() {
  status = CheckpointStatus::next;
  gameObject().setActive(true);
  setBody(false);
  showChild(0, false);
  showChild(1, false);
  showChild(2, true);
}

void Checkpoint::setAsCompleted() {
  status = CheckpointStatus::completed;
  gameObject().setActive(false);
}

void Checkpoint::setAsInactive() {
  status = CheckpointStatus::inactive;
  gameObject().setActive(false);
}

void Checkpoint::onTriggerEnter(eng::Collider& other) {
  // The collider that entered may belong to a part of the plane, so the controller is searched for
  // up the parents.
  auto* player = other.gameObject().getComponentInParent<PlayerController>();
  if (!player || !player->gameObject().compareTag("Player")) return;
  if (status != CheckpointStatus::current) return;
  if (auto* cm = CheckpointManager::instance.get()) cm->checkpointComplete(*this);
}
