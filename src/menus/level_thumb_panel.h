// LevelThumbPanel: one level's thumbnail in level selection, and the launch of a level.
//
// playLevel(i) stores level i (0-based) as Data.tempLevel, asks for its scene, shows the
// loading cover and, one second later, closes level selection, hands the level's revival
// chances to the attempt controller and starts the attempt (GameController::start). The same
// launch serves the command line:
//
//   startLevelFromCommandLine(3);   // after boot: plays "LEVEL 3"
//   startLevelFromCommandLine(0);   // the free mode, at once, as its tile does
//
// Call it once the boot sequence has created the managers (the progress store and the game
// manager at least). It closes the menu screens that boot opened, so the level is not drawn
// under them. Level numbers outside 1..Data.totalLevels are clamped into that range.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

class LevelThumbPanel : public eng::Component {
 public:
  eng::Ref<eng::ui::Button> button;
  eng::Ref<eng::ui::Text> levelNumber;
  eng::Ref<eng::ui::Text> levelRewardCoins;
  eng::Ref<eng::GameObject> bestPanel;  // shown with the level's best time, when it has one
  eng::Ref<eng::ui::Text> bestTime;     // "BEST 01:12"

  void playLevel(int levelNumber);  // 0-based index into Data.levels
  eng::Routine delayedSetup();      // 1 s later: selection closed, chances set, attempt started
  void giveRewardedText(int ln);    // "$<reward>" of level ln (0-based)
  void showBestTime(int ln);        // "BEST mm:ss" of level ln's best run, or nothing without one
};

// Starts a level directly, bypassing the menus: 1..10 for a numbered level, 0 for free mode.
void startLevelFromCommandLine(int levelNumberOr0ForFree);

// Free mode as its unlocked tile starts it: scene load, attempt started at once, no cover.
void startFreeMode();
