#include "src/level/game_controller.h"

#include <string>

#include "engine/core/analytics.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform_info.h"
#include "engine/platform/services.h"
#include "src/app/sound_manager.h"
#include "src/data/data_manager.h"
#include "src/flight/controls_manager.h"
#include "src/level/cameras/camera_rotater.h"
#include "src/level/cameras/camera_system.h"
#include "src/level/checkpoint_manager.h"
#include "src/level/game_manager.h"
#include "src/level/game_view.h"
#include "src/level/ghost_race.h"
#include "src/level/planar_shadow.h"
#include "src/level/player_controller.h"
#include "src/level/radar.h"
#include "src/level/spawn_manager.h"
#include "src/level/tutorial_manager.h"
#include "src/level/vehicle_container.h"
#include "src/menus/level_selection.h"
#include "src/menus/main_menu.h"
#include "src/menus/notification_manager.h"
#include "src/menus/pause.h"
#include "src/menus/rate.h"
#include "src/menus/settings.h"
#include "src/services/ad_manager.h"
#include "src/services/stub_manager.h"

namespace {

Data* liveData() {
  auto* dm = DataManager::instance.get();
  return dm ? &dm->data : nullptr;
}

const Level& playedLevel() {
  static const Level none;
  const Data* d = liveData();
  return d ? d->tempLevel : none;
}

// Analytics texts carry the highest unlocked level's number, not the played level's id.
std::string unlockedLevelNumber() {
  const Data* d = liveData();
  return std::to_string(d ? d->currentLevel + 1 : 1);
}

GameView* view() { return GameView::instance.get(); }

void setHighPerformance(bool value) {
  if (auto* gm = GameManager::instance.get()) gm->setHighPerformance(value);
}

void endTutorial() {
  if (auto* t = TutorialManager::instance.get()) t->end();
}

void closeScreenWithoutSound() {
  if (auto* v = view()) v->close(false);
}

void showLevelSelection() {
  if (auto* ls = LevelSelection::instance.get()) ls->show();
}

// The race against the best run follows the countdown: it starts with it, and every ending
// other than completion (and every restart or exit) keeps nothing.
void beginRace() {
  if (auto* g = GhostRace::instance.get()) g->beginAttempt();
}
void endRace(LevelState ending) {
  if (auto* g = GhostRace::instance.get()) ending == LevelState::Completed ? g->attemptCompleted() : g->endAttempt();
}

}  // namespace

bool GameController::canPause() const {
  if (!accepting() || world().sceneLoadPending()) return false;
  // An advertisement on screen already holds the game; a pause dialog under it would resume
  // time behind the advertisement when closed.
  if (auto* sm = StubManager::instance.get())
    if (auto* ads = sm->ads.get(); ads && ads->holdsGame()) return false;
  const GameView* v = GameView::instance.get();
  return v && v->isVisible && v->uncovered();
}

void GameController::update() {
  // On Android the back key belongs to the quit dialog; on a desktop Escape stands for the
  // pause button, and pressed again it resumes. A gamepad's Start does the same everywhere.
  // The key is taken when used, so the menus' back action (focus.h) does not close the dialog it
  // just opened.
  eng::Input& in = world().input();
  const bool start = in.gamepadButtonDown(eng::GamepadButton::Start);
  const bool back = in.backKeyDown() && !eng::platform::services().info().isAndroid();
  if (!start && !back) return;
  Pause* p = Pause::instance.get();
  if (!p) return;
  if (p->isVisible) {
    // Settings (or another popup) opened over the dialog take Escape themselves.
    if (auto* s = Settings::instance.get(); s && s->isVisible) return;
    p->close(true, true);
  } else if (canPause()) {
    p->show();
  } else {
    return;
  }
  in.consumeKeyDown(eng::Key::Escape);
  in.consumeButtonDown(eng::GamepadButton::Start);
}

void GameController::onApplicationPause(bool paused) {
  if (!paused || !canPause()) return;
  if (auto* p = Pause::instance.get()) p->show();
}

void GameController::onFirstFrame() {
  isTimerPaused = false;
  stop();
  if (auto* v = view()) {
    if (auto* b = v->pauseButton.get())
      b->onClick.addListener([] {
        if (auto* p = Pause::instance.get()) p->show();
      });
    if (auto* b = v->reviveButton.get()) b->onClick.addListener([this] { _optedForRevival(); });
  }
}

// ---------------------------------------------------------------------------------------------
// Starting

void GameController::start() {
  abandonEndings();
  endRace(LevelState::Playing);
  // A countdown left behind (a tutorial that ended after its attempt, an attempt left without
  // stop()) would tick beside this attempt's own.
  cancelInvokes();
  // A restart during the tutorial begins it again from its first panel.
  endTutorial();
  m_attempt = true;
  // A revival offer that ran out (or was refused) leaves the timer paused; the next attempt's
  // countdown must count.
  isTimerPaused = false;
  setHighPerformance(true);
  state = LevelState::Playing;
  GameView* v = view();
  if (v) v->showControls(false);
  if (v) v->start();
  if (v) v->showPauseButton(false);
  if (auto* shadow = world().findObjectOfType<PlanarShadow>())
    if (auto* container = VehicleContainer::instance.get()) shadow->follow(container->getCurrentGameobject());
  const Level& level = playedLevel();
  if (level.id <= 1) startRoutine(tutorialRoutine());
  // After a load request (restart, free mode) this still reaches the previous scene's course;
  // the new scene's course is started by startCallback() or postTutorial().
  if (auto* cm = CheckpointManager::instance.get()) cm->showData();
}

eng::Routine GameController::tutorialRoutine() {
  co_await eng::seconds(1.0f);
  if (auto* t = TutorialManager::instance.get()) t->showNext();
}

void GameController::startCallback() {
  if (auto* s = SoundManager::instance.get()) {
    s->menuLoop(false);
    s->gameLoop(true);
  }
  if (auto* p = PlayerController::instance.get()) p->start();
  GameView* v = view();
  if (playedLevel().id <= 1) {
    // The tutorial runs first and finishes the start (postTutorial).
    if (v) v->showPauseButton(false);
    return;
  }
  if (v) v->showPauseButton(true);
  if (auto* gm = GameManager::instance.get()) gm->postCaliberationCallback();
  if (v) v->showControls(true);
  if (auto* c = ControlsManager::instance.get()) c->start();
  if (auto* sm = SpawnManager::instance.get()) sm->start();
  if (auto* cm = CheckpointManager::instance.get()) cm->start();
  const Level& level = playedLevel();
  if (level.type == LevelType::Normal) {
    // The limit plus one: the first tick, one second from now, shows the full limit again, so
    // 00:00 (and the failure) comes exactly limit + 1 seconds after the uncovering.
    time = level.time + 1;
    startTimer(1.0f);
    beginRace();
  }
}

void GameController::postCaliberationCallback() {
  if (playedLevel().id > 1)
    if (auto* r = Radar::instance.get()) r->start();
}

void GameController::postTutorial() {
  // A tutorial only finishes the start of the attempt it belongs to.
  if (!accepting()) return;
  if (auto* c = CameraSystem::instance.get()) c->show(true);
  if (auto* c = CameraRotater::instance.get()) c->show(false);
  if (auto* v = view()) v->postTutorial();
  if (auto* sm = SpawnManager::instance.get()) sm->start();
  if (auto* cm = CheckpointManager::instance.get()) cm->start();
  const Level& level = playedLevel();
  if (level.type == LevelType::Normal) {
    time = level.time + 1;
    startTimer(1.0f);
    beginRace();
  }
}

void GameController::enableRadar() {
  if (auto* r = Radar::instance.get()) r->start();
}

void GameController::enableLegend() {
  if (auto* v = view()) v->showLegend(true);
}

// ---------------------------------------------------------------------------------------------
// Countdown

void GameController::startTimer(float delay) {
  // One countdown: a second start replaces the first rather than ticking beside it.
  cancelInvokes();
  invokeRepeating([this] { tick(); }, delay, 1.0f);
}

void GameController::tick() {
  if (isTimerPaused) return;
  --time;
  if (auto* v = view()) v->updateTime(time);
  setHighPerformance(true);
  if (time <= 0) _levelFailed();
}

void GameController::stopTimer() { cancelInvokes(); }

// ---------------------------------------------------------------------------------------------
// Endings

void GameController::_levelUp() {
  cancelInvokes();
  startRoutine(completionRoutine());
}

eng::Routine GameController::completionRoutine() {
  if (!accepting()) co_return;
  eng::analytics::customEvent("GameController -- Level = " + unlockedLevelNumber() + "Complete");
  state = LevelState::Completed;
  m_completionPending = true;
  leavePlaying(state);
  co_await eng::seconds(1.0f);

  stop();
  if (auto* v = view()) v->levelComplete(true);
  if (auto* s = SoundManager::instance.get()) s->levelCleared();
  co_await eng::seconds(4.0f);

  if (auto* v = view()) v->levelComplete(false);
  closeScreenWithoutSound();
  payCompletion();
  closing();
  showLevelSelection();
  co_await eng::seconds(1.0f);

  // Read after levelUp() moved them: completing level 2 from a fresh record gives
  // currentLevel 2 and tempLevel level 4, so the rating is offered.
  if (const Data* d = liveData(); d && d->tempLevel.id > 1 && d->currentLevel % 2 == 0)
    if (auto* r = Rate::instance.get()) r->show();
}

void GameController::payCompletion() {
  if (!m_completionPending) return;
  m_completionPending = false;
  if (auto* dm = DataManager::instance.get()) dm->Save();
  if (Data* d = liveData()) d->levelUp();
  // levelUp saves what it unlocks; a replay's reward is saved here.
  if (auto* dm = DataManager::instance.get()) dm->Save();
}

void GameController::leavePlaying(LevelState ending) {
  state = ending;
  endRace(ending);
  if (auto* v = view()) v->showPauseButton(false);
  endTutorial();
}

void GameController::_levelFailed() {
  cancelInvokes();
  if (!accepting()) return;
  eng::analytics::customEvent("GameController -- Timeout for Level = " + unlockedLevelNumber());
  leavePlaying(LevelState::Failed);
  startRoutine(failureRoutine());
}

eng::Routine GameController::failureRoutine() {
  co_await eng::seconds(1.0f);
  stop();
  if (auto* v = view()) v->levelFailed(true);
  if (auto* s = SoundManager::instance.get()) s->levelFailed();
  co_await eng::seconds(4.0f);
  if (auto* v = view()) v->levelFailed(false);
  closeScreenWithoutSound();
  closing();
  showLevelSelection();
}

void GameController::wasted() {
  if (!accepting()) return;
  eng::analytics::customEvent("GameController -- Wasted for Level = " + unlockedLevelNumber());
  leavePlaying(LevelState::Wasted);
  startRoutine(wastedRoutine());
}

eng::Routine GameController::wastedRoutine() {
  // The countdown keeps running during this first second.
  co_await eng::seconds(1.0f);

  auto* cm = CheckpointManager::instance.get();
  const RevivePoint* rp = CheckpointManager::revivePoint.get();
  bool adReady = false;
  if (revivalChances > 0 && cm && rp && rp->position != eng::Vec3(0.0f))
    if (auto* sm = StubManager::instance.get())
      if (auto* ads = sm->ads.get()) adReady = ads->isRewardedAdAvailable();
  if (adReady) {
    optedForRevival = false;
    isTimerPaused = true;
    if (auto* v = view()) v->wastedRevivable(true);
    co_await eng::seconds(5.0f);
    if (!optedForRevival) _revivalTimeout();
    co_return;
  }

  stop();
  if (auto* v = view()) v->wasted(true);
  if (auto* s = SoundManager::instance.get()) s->levelFailed();
  co_await eng::seconds(4.0f);
  if (auto* v = view()) v->wasted(false);
  closeScreenWithoutSound();
  closing();
  showLevelSelection();
}

void GameController::_optedForRevival() {
  optedForRevival = true;
  AdManager* ads = nullptr;
  if (auto* sm = StubManager::instance.get()) ads = sm->ads.get();
  // The offer was made because an advertisement was ready; if it is gone by the time the
  // player accepts, no answer would ever come, so the attempt ends as a refused revival.
  const bool ready = ads && ads->isRewardedAdAvailable();
  if (ads) ads->showRewardedVideo();
  eng::analytics::customEvent("GameController::_optedForRevival()");
  if (!ready) {
    reviveFailed();
    if (auto* v = view()) v->wastedRevivable(false);
  }
}

void GameController::_revivalTimeout() {
  stop();
  if (auto* s = SoundManager::instance.get()) s->levelFailed();
  if (auto* v = view()) v->wastedRevivable(false);
  closeScreenWithoutSound();
  closing();
  showLevelSelection();
}

void GameController::revive() {
  // Only an offer that is still open can be answered: an advertisement finishing after the
  // attempt moved on (time-out of the offer, home, restart) revives nothing.
  if (!m_attempt || state != LevelState::Wasted) return;
  --revivalChances;
  if (const RevivePoint* rp = CheckpointManager::revivePoint.get()) time = rp->time;
  isTimerPaused = false;
  if (auto* p = PlayerController::instance.get()) p->respawn();
  state = LevelState::Playing;
  if (auto* v = view()) v->showPauseButton(true);
}

void GameController::reviveFailed() {
  if (!m_attempt || state != LevelState::Wasted) return;
  cancelInvokes();
  leavePlaying(LevelState::Failed);
  startRoutine(failureRoutine());
}

void GameController::outOfArea() {
  if (!accepting()) return;
  leavePlaying(LevelState::OutOfArea);
  startRoutine(outOfAreaRoutine());
}

eng::Routine GameController::outOfAreaRoutine() {
  co_await eng::seconds(0.0f);
  if (auto* v = view()) v->outOfArea(true);
  co_await eng::seconds(4.0f);
  if (auto* v = view()) v->outOfArea(false);
  restartLevel();
}

// ---------------------------------------------------------------------------------------------
// Leaving

void GameController::restartLevel() {
  // Restarting in the second after the last gate keeps the completion: it is paid first, and
  // the same level is played again.
  if (m_completionPending) {
    abandonEndings();
    const Level played = playedLevel();
    payCompletion();
    if (Data* d = liveData()) {
      d->tempLevel = played;
      if (auto* dm = DataManager::instance.get()) dm->Save();
    }
  }
  endTutorial();
  stop();
  closing();
  world().reloadScene();
  start();
}

void GameController::home() {
  abandonEndings();
  endRace(LevelState::Playing);
  payCompletion();  // leaving in the second after the last gate still pays
  endTutorial();
  m_attempt = false;
  stop();
  if (auto* v = view()) v->close(true);
  closing();
  if (auto* n = NotificationManager::instance.get()) n->clearAll();
  world().loadScene("Menu");
  if (auto* m = MainMenu::instance.get()) m->show();
  if (auto* s = SoundManager::instance.get()) {
    s->gameLoop(false);
    s->menuLoop(true);
  }
}

void GameController::stop() {
  setHighPerformance(false);
  if (auto* p = PlayerController::instance.get()) p->stop();
  if (auto* v = view()) v->stop();
  cancelInvokes();
}

void GameController::closing() {
  if (auto* v = view()) v->closing();
  if (auto* r = Radar::instance.get()) r->stop();
  if (auto* n = NotificationManager::instance.get()) n->clearAll();
  if (auto* sm = StubManager::instance.get())
    if (state == LevelState::Completed || playedLevel().id > 2)
      if (auto* ads = sm->ads.get()) ads->showInterstitial();
  if (auto* s = SoundManager::instance.get()) {
    s->gameLoop(false);
    s->menuLoop(true);
  }
}

void GameController::abandonEndings() {
  // An ending still running belongs to the attempt being replaced or left; letting it go on
  // would close the new attempt's screen or show level selection over the menu. Its result
  // panel, if it had put one up, goes with it.
  stopAllRoutines();
  if (auto* v = view()) {
    v->levelComplete(false);
    v->levelFailed(false);
    v->wasted(false);
    v->wastedRevivable(false);
    v->outOfArea(false);
  }
}
