/*
 * Turns physics contacts into the ends of an attempt. The watchers on the plane look up
 * VehicleHealth through their parents and call its death or landmineDeath, while the boundary goes
 * through GameManager to the level's controller. Trigger and solid contacts with a landmine meet
 * in one function, guarded by a lock that a routine releases later.
 */
#include "src/level/plane_contacts.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "src/app/sound_manager.h"
#include "src/level/game_controller.h"
#include "src/level/game_manager.h"
#include "src/level/vehicle_health.h"

void VehicleCollision::onTriggerStay(eng::Collider& other) {
  if (!other.gameObject().compareTag("Player Killer")) return;
  if (auto* h = getComponentInParent<VehicleHealth>()) h->death();
}

void BodyCollision::onTriggerEnter(eng::Collider& other) {
  if (other.gameObject().compareTag("Landmine")) landmine(other.gameObject());
}

void BodyCollision::onCollisionEnter(const eng::Collision& c) {
  eng::GameObject* go = c.collider ? &c.collider->gameObject() : c.gameObject;
  if (go && go->compareTag("Landmine")) landmine(*go);
}

// The lock is taken before the sound and the death, so a mine reporting both kinds of contact, or
// a second mine touched meanwhile, sets off nothing more.
void BodyCollision::landmine(eng::GameObject& mine) {
  if (triggerLock) return;
  triggerLock = true;
  eng::log::debug("Landmine");
  if (auto* s = SoundManager::instance.get()) s->landmine();
  if (auto* h = getComponentInParent<VehicleHealth>()) h->landmineDeath();
  startRoutine(hideLandmine(eng::Ref<eng::GameObject>(&mine)));
}

eng::Routine BodyCollision::hideLandmine(eng::Ref<eng::GameObject> mine) {
  if (!triggerLock) co_return;
  co_await eng::seconds(0.5f);
  // The mine may be destroyed during the wait, so its handle is read again here; the lock is
  // released either way.
  if (auto* m = mine.get()) m->setActive(false);
  triggerLock = false;
}

void OutOfArea::onTriggerExit(eng::Collider& other) {
  const eng::GameObject& go = other.gameObject();
  if (!go.compareTag("Fuselage") && !go.compareTag("Wing") && !go.compareTag("Wheel")) return;
  // A collider that was switched off or hidden (the plane hidden at its death) was taken out of
  // the volume, it did not fly out of it.
  if (!other.isActiveAndEnabled()) return;
  if (auto* gm = GameManager::instance.get())
    if (auto* gc = gm->controller.get()) gc->outOfArea();
}
