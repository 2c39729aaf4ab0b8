/*
 * Fills and shows one popup for both forms of show() by way of present(), which then either
 * freezes time through Pause or starts the routine that closes the popup. The gameplay form also
 * turns GameManager's high-performance setting off, and the close button's handler turns it on
 * again.
 */
#include "src/menus/custom_message.h"

#include "engine/core/game_object.h"
#include "src/app/sound_manager.h"
#include "src/level/game_manager.h"
#include "src/menus/pause.h"

void CustomMessage::initialise() {
  if (auto* b = closeButton.get()) b->onClick.addListener([this] { close(true, true); });
  close(false, false);
}

void CustomMessage::present(const std::string& titleText, const std::string& message, bool isPause) {
  if (auto* t = title.get()) t->text = titleText;
  if (auto* t = text.get()) t->text = message;
  // Hidden first in either form, so the image from an earlier pausing popup does not stay on one
  // that closes by itself.
  if (auto* img = tapImage.get()) img->gameObject().setActive(false);
  gameObject().setActive(true);
  if (isPause) {
    if (auto* img = tapImage.get()) img->gameObject().setActive(true);
    if (auto* p = Pause::instance.get()) p->timePause();
  } else {
    startRoutine(autoClose());
  }
}

void CustomMessage::show(const std::string& message, bool isPause) { present("ALERT", message, isPause); }

void CustomMessage::show(const std::string& titleText, const std::string& message, bool isPause, bool isGameplay) {
  present(titleText, message, isPause);
  if (isGameplay)
    if (auto* gm = GameManager::instance.get()) gm->setHighPerformance(false);
}

eng::Routine CustomMessage::autoClose() {
  co_await eng::seconds(3.0f);
  // Passing false twice closes silently and leaves the clock and the performance setting as they
  // are.
  close(false, false);
}

void CustomMessage::close(bool playSound, bool isGameplay) {
  if (playSound)
    if (auto* s = SoundManager::instance.get()) {
      s->tap();
      if (auto* p = Pause::instance.get()) p->timeResume();
    }
  if (isGameplay)
    if (auto* gm = GameManager::instance.get()) gm->setHighPerformance(true);
  gameObject().setActive(false);
}
