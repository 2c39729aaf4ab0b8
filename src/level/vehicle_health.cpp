#include "src/level/vehicle_health.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/particle_system.h"
#include "src/level/checkpoint_manager.h"
#include "src/level/game_controller.h"
#include "src/level/game_manager.h"
#include "src/level/player_controller.h"

void VehicleHealth::takeHit(int times) {
  if (!alive() || health <= 0) return;
  health -= times * damage;  // no lower clamp: a multiple hit may go below 0
  totalTilt += tiltCut * static_cast<float>(times);
}

void VehicleHealth::slowAutoDestruct() {
  if (isAutoDestructing) return;
  isAutoDestructing = true;
  invokeRepeating([this] { oneDamage(); }, 0.5f, 0.5f);
}

void VehicleHealth::death() {
  if (deathLock) return;
  deathLock = true;
  startRoutine(deathRoutine());
}

void VehicleHealth::landmineDeath() { death(); }  // the same sequence behind the same lock

eng::Routine VehicleHealth::deathRoutine() {
  co_await eng::seconds(1.0f);
  eng::ParticleSystem* fx = explosion.get();
  if (fx && !fx->isPlaying()) {
    if (fx->transform().parent() == &transform()) {
      m_explosionLocalPosition = fx->transform().localPosition();
      m_explosionLocalRotation = fx->transform().localRotation();
    }
    fx->transform().setParent(nullptr, true);
    fx->gameObject().setActive(true);
    if (auto* a = fx->getComponent<eng::AudioSource>()) a->play();
    fx->play();
  }
  if (auto* gm = GameManager::instance.get())
    if (auto* gc = gm->controller.get()) gc->wasted();
  cancelInvokes();  // ends a slow self-destruction

  // Hiding this object ends this routine at its next wait, so the rest of the clean-up runs on
  // the explosion, which was detached above and stays active.
  gameObject().setActive(false);
  if (auto* p = PlayerController::instance.get()) p->stop();
  if (fx) {
    auto* host = fx->getComponent<ExplosionCleanup>();
    if (!host) host = fx->gameObject().addComponent<ExplosionCleanup>();
    host->run(*this);
  } else {
    deathLock = false;
  }
}

void VehicleHealth::revive() {
  // A revival without a plane would leave the player nothing to fly: the plane comes back at
  // the pose recorded when it passed the last revivable gate.
  const RevivePoint* rp = CheckpointManager::revivePoint.get();
  if (!rp || !rp->isSet()) return;
  transform().setPositionAndRotation(rp->position, rp->rotation);
  health = 100;
  totalTilt = 0;
  isAutoDestructing = false;
  // The explosion was left where the plane died: back under the plane, so that another death
  // explodes where the plane then is.
  if (eng::ParticleSystem* fx = explosion.get(); fx && fx->transform().parent() != &transform()) {
    fx->stop();
    fx->gameObject().setActive(false);
    fx->transform().setParent(&transform(), false);
    fx->transform().setLocalPosition(m_explosionLocalPosition);
    fx->transform().setLocalRotation(m_explosionLocalRotation);
  }
  gameObject().setActive(true);
}

void ExplosionCleanup::run(VehicleHealth& health) { startRoutine(cleanup(eng::Ref<VehicleHealth>(&health))); }

eng::Routine ExplosionCleanup::cleanup(eng::Ref<VehicleHealth> health) {
  co_await eng::seconds(1.0f);
  gameObject().setActive(false);  // ends this routine too, after this resume
  if (auto* h = health.get()) h->deathLock = false;
}
