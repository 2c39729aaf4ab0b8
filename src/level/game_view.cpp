/*
 * Shows and hides the panels of the in-level screen and writes its texts, mostly when the attempt
 * controller asks. start() makes the screen visible, covers it and runs uncover(), which removes
 * the loading panel, fades the black image out and hands control back through startCallback().
 * refresh() copies isVisible to the object's active flag, so code that changes one must call it to
 * keep both in step. Empty panel and label references are skipped.
 */
#include "src/level/game_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "src/app/sound_manager.h"
#include "src/app/ui_manager.h"
#include "src/data/data_manager.h"
#include "src/flight/controls_manager.h"
#include "src/level/game_controller.h"
#include "src/level/game_manager.h"
#include "src/menus/my_utils.h"

namespace {

const Level& playedLevel() {
  // Stands in while there is no DataManager, so callers get a valid reference and need no null
  // check.
  static const Level none;
  auto* dm = DataManager::instance.get();
  return dm ? dm->data.tempLevel : none;
}

void write(const eng::Ref<eng::ui::Text>& label, const std::string& text) {
  if (auto* t = label.get()) t->text = text;
}

}  // namespace

void GameView::initialise() {
  for (auto* p : {&loadingPanel, &fadingPanel, &levelCompletePanel, &levelFailedPanel, &wastedPanel, &outOfAreaPanel,
                  &legendPanel, &touchControlsPanel, &areaWarningPanel})
    setShown(*p, false);
  close(false);
}

void GameView::setShown(const eng::Ref<eng::GameObject>& panel, bool on) {
  if (auto* go = panel.get()) go->setActive(on);
}

void GameView::refresh() {
  gameObject().setActive(isVisible);
  write(levelNumberA, playedLevel().name);
  write(levelNumberB, playedLevel().name);
}

void GameView::show() {
  if (isVisible) return;
  isVisible = true;
  refresh();
}

void GameView::close(bool playSound) {
  if (playSound)
    if (auto* s = SoundManager::instance.get()) s->tap();
  isVisible = false;
  refresh();
}

void GameView::setFade(float alpha) {
  if (auto* img = fadingImage.get()) img->color = eng::Color(0, 0, 0, alpha);
}

void GameView::start() {
  if (!isVisible) {
    isVisible = true;
    refresh();
  }
  // Cleared before the cover goes up, so GameController::canPause() refuses until uncover() has
  // finished.
  m_uncovered = false;
  // With a limit of 90 the clock reads 01:30 under the cover. The controller counts a normal level
  // from 91, so its first tick writes 01:30 again.
  updateTime(playedLevel().time);
  setShown(loadingPanel, true);
  setShown(fadingPanel, true);
  setFade(1.0f);
  if (auto* ui = UIManager::instance.get()) ui->updateUI(UILayer::Gameplay);
  startRoutine(uncover());
}

eng::Routine GameView::uncover() {
  co_await eng::seconds(1.0f);
  setShown(loadingPanel, false);
  co_await eng::seconds(0.1f);
  float fade = 1.0f;
  // Alpha drops by each frame's delta time, so the fade takes about one second whatever the frame
  // rate. The first value below zero ends the loop unwritten, and hiding the panel removes what is
  // left.
  while (fade >= 0.0f) {
    setFade(fade);
    co_await eng::nextFrame();
    fade -= world().time().deltaTime;
  }
  setShown(fadingPanel, false);
  m_uncovered = true;
  if (auto* gm = GameManager::instance.get())
    if (auto* gc = gm->controller.get()) gc->startCallback();
}

void GameView::showControls(bool value) { setShown(touchControlsPanel, value); }

void GameView::showPauseButton(bool value) {
  if (auto* b = pauseButton.get()) b->gameObject().setActive(value);
}

void GameView::showLegend(bool value) { setShown(legendPanel, value); }

void GameView::updateCheckpoints(const std::string& text) { write(checkpoints, text); }

std::string GameView::formatTime(int seconds) {
  // 125 seconds give floor(2.08) = 2 minutes and 125 - 120 = 5 seconds, written as 02:05.
  const int minutes = static_cast<int>(std::floor(static_cast<float>(seconds) / 60.0f));
  const int rest = seconds - minutes * 60;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, rest);
  return buf;
}

void GameView::updateTime(int seconds) {
  if (seconds < 0) return;
  write(time, formatTime(seconds));
}

void GameView::updateTime(const std::string& text) { write(time, text); }

void GameView::levelComplete(bool value) {
  // The reward comes from tempLevel, which levelUp() moves on, so the panel has to go up before
  // the completion is paid.
  if (auto* dm = DataManager::instance.get())
    write(levelCompletionReward, "$" + MyUtils::toString(dm->data.moneyConversion(dm->data.tempLevel.reward)));
  setShown(levelCompletePanel, value);
}

void GameView::levelFailed(bool value) { setShown(levelFailedPanel, value); }
void GameView::wasted(bool value) { setShown(wastedPanel, value); }
void GameView::wastedRevivable(bool value) { setShown(wastedPanelRevivable, value); }
void GameView::outOfArea(bool value) {
  if (value) areaWarning(false, 0, 0);  // the ending's own panel takes over
  setShown(outOfAreaPanel, value);
}

void GameView::areaWarning(bool value, float metres, float arrowDegrees) {
  setShown(areaWarningPanel, value);
  if (!value) return;
  // Whole tens of metres: the figure changes calmly while the plane closes in.
  const int tens = static_cast<int>(std::ceil(std::max(0.0f, metres) / 10.0f)) * 10;
  // An arrow of 179 degrees or more, about straight down, selects the height message. A distance
  // of 42 becomes ceil(4.2) * 10 = 50, and a negative one counts as 0.
  const bool down = arrowDegrees >= 179.0f;
  if (auto* t = areaWarningText.get()) {
    char buf[96];
    std::snprintf(buf, sizeof buf, down ? "TOO HIGH! DESCEND: %d M LEFT" : "TURN BACK! %d M TO THE EDGE", tens);
    // The label is left alone while the rounded figure and the message stay the same, as for
    // distances from 41 to 50.
    if (t->text != buf) t->text = buf;
  }
  if (auto* a = areaWarningArrow.get()) a->transform().setLocalRotation(eng::math::euler(0, 0, arrowDegrees));
}

void GameView::stop() {
  // Only the colour changes here: once uncover() has hidden fadingPanel, the black appears when
  // start() shows that panel again.
  setFade(1.0f);
  areaWarning(false, 0, 0);
  if (auto* c = ControlsManager::instance.get()) c->stop();
}

void GameView::postCaliberationCallback() {
  const Level& level = playedLevel();
  if (level.id > 1) showLegend(true);
  if (level.type == LevelType::Free) write(checkpoints, "-/-");
}

void GameView::postTutorial() {
  // startCallback() returns early on levels that open with the tutorial, before it shows the
  // controls and the pause button, so they are turned on here.
  showControls(true);
  if (auto* c = ControlsManager::instance.get()) c->start();
  showPauseButton(true);
}

void GameView::closing() { showLegend(false); }
