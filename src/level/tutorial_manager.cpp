/*
 * Shows the tutorial as a self-renewing chain. showNext() opens a panel and starts autoClose(),
 * which after its wait hides that panel and calls showNext() again, until the index runs past the
 * list and the controller takes over. Progress lives in currentPanelIndex alone.
 */
#include "src/level/tutorial_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "src/app/sound_manager.h"
#include "src/level/cameras/camera_rotater.h"
#include "src/level/cameras/camera_system.h"
#include "src/level/game_controller.h"
#include "src/level/game_manager.h"
#include "src/level/game_view.h"

namespace {
GameController* controller() {
  auto* gm = GameManager::instance.get();
  return gm ? gm->controller.get() : nullptr;
}
}  // namespace

void TutorialManager::initialise() {
  for (auto& p : panels)
    if (auto* go = p.get()) go->setActive(false);
  close();
}

void TutorialManager::close() { gameObject().setActive(false); }

void TutorialManager::close(bool playSound, bool isNext) {
  if (playSound)
    if (auto* s = SoundManager::instance.get()) s->tap();
  if (isNext) {
    // At -1 no panel is up, so nothing is hidden here and showNext() opens panel 0.
    if (currentPanelIndex >= 0 && currentPanelIndex < static_cast<int>(panels.size()))
      if (auto* go = panels[static_cast<size_t>(currentPanelIndex)].get()) go->setActive(false);
    showNext();
  }
}

void TutorialManager::showNext() {
  // close() leaves this object inactive, so the cameras and controls are switched by the opening
  // call and not again for later panels.
  if (!gameObject().activeSelf()) {
    gameObject().setActive(true);
    if (auto* c = CameraRotater::instance.get()) c->show(true);
    if (auto* c = CameraSystem::instance.get()) c->show(false);
    if (auto* v = GameView::instance.get()) {
      v->showControls(false);
      v->showPauseButton(false);
    }
  }
  // With three panels and the index at 2, k is 3 and the tutorial ends; an empty list ends on the
  // first call.
  const int k = currentPanelIndex + 1;
  if (k < static_cast<int>(panels.size())) {
    currentPanelIndex = k;
    if (auto* go = panels[static_cast<size_t>(k)].get()) go->setActive(true);
    startRoutine(autoClose());
    if (k == 1)
      if (auto* gc = controller()) gc->enableRadar();
    if (k == 2)
      if (auto* gc = controller()) gc->enableLegend();
    return;
  }
  eng::log::debug("All tutorials screens have been shown");
  if (auto* gc = controller()) gc->postTutorial();
  close();
  currentPanelIndex = -1;
}

eng::Routine TutorialManager::autoClose() {
  co_await eng::seconds(4.0f);
  close(false, true);
  co_await eng::seconds(4.0f);
}

void TutorialManager::end() {
  // Comes first, since a pending autoClose() would otherwise open another panel after the end.
  stopAllRoutines();
  for (auto& p : panels)
    if (auto* go = p.get()) go->setActive(false);
  close();
  currentPanelIndex = -1;
}

void TutorialManager::autoClosePermanent() { startRoutine(closeAfter(5.0f)); }

eng::Routine TutorialManager::closeAfter(float seconds) {
  co_await eng::seconds(seconds);
  close();
}
