// GameController: one attempt at a level, from its start to its result.
//
// It starts the plane, the course, the traffic and the one-second countdown; reacts to the four
// endings (every gate passed, time out, plane destroyed, plane out of the play area); offers a
// revival paid by a rewarded advertisement; pays the reward and unlocks the next level; and
// hands back to level selection or the main menu. It lives for the whole run, on an object that
// stays active (so an ending's last steps, such as the rating offer, outlive the in-level
// screen being closed); the level scene's objects are reached through their `instance`.
//
// The level played is always Data.tempLevel. For the autopilot and tests, `state` and `time`
// (seconds left) are public and `attemptRunning()` tells whether an attempt is under way.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "src/data/enums.h"

class GameController : public eng::Component {
 public:
  LevelState state = LevelState::Playing;
  std::int32_t time = 0;            // seconds left on the countdown
  std::int32_t revivalChances = 0;  // set by the level launch before start()
  bool isTimerPaused = false;       // ticks change nothing while set
  bool optedForRevival = false;     // the player accepted the current revival offer

  // Lifecycle: the first activation wires the screen's buttons and freezes everything.
  void onFirstFrame() override;
  void update() override;                         // desktop: Escape pauses and resumes play
  void onApplicationPause(bool paused) override;  // focus lost or sent away: the game pauses

  void start();          // begin an attempt at Data.tempLevel
  void startCallback();  // the in-level screen has been uncovered
  void postTutorial();   // the tutorial has ended
  void enableRadar();
  void enableLegend();
  void postCaliberationCallback();  // starts the radar from level 2 on

  void startTimer(float delay);  // tick() every second, the first after `delay`
  void tick();
  void pauseTimer() { isTimerPaused = true; }
  void resumeTimer() { isTimerPaused = false; }
  void stopTimer();

  void _levelUp();          // the last gate was passed
  void _levelFailed();      // the countdown reached zero
  void wasted();            // the plane was destroyed
  void outOfArea();         // the plane left the play area
  void _optedForRevival();  // the revive button
  void _revivalTimeout();
  void revive();        // the rewarded advertisement was watched
  void reviveFailed();  // ... or skipped
  void restartLevel();
  void home();
  void stop();     // freeze the attempt
  void closing();  // leave the level's screen

  // Whether an attempt was started and not left through home(); endings arriving outside an
  // attempt are ignored.
  bool attemptRunning() const { return m_attempt; }
  // Whether the player may pause now: the attempt is playing and the screen is uncovered (not
  // during the loading cover, the fade or an ending).
  bool canPause() const;
  // A completion whose reward is not yet paid (the second after the last gate and the panel).
  bool completionPending() const { return m_completionPending; }

 private:
  eng::Routine completionRoutine();
  eng::Routine failureRoutine();
  eng::Routine wastedRoutine();
  eng::Routine outOfAreaRoutine();
  eng::Routine tutorialRoutine();
  bool accepting() const { return m_attempt && state == LevelState::Playing; }
  void leaveToLevelSelection();
  void abandonEndings();                 // ends the routines of a previous attempt
  void leavePlaying(LevelState ending);  // every ending: no pause button, no tutorial
  void payCompletion();                  // save, levelUp, save: once per completion

  bool m_attempt = false;
  bool m_completionPending = false;
};
