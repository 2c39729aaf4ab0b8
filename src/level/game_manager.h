// GameManager: the long-lived manager that ties the attempt controller to the in-level screen
// and holds the frame-rate policy.
//
// It sits on the in-level screen's object, so its object is active exactly while a level is
// on screen: the advertising flow takes a rewarded advertisement finished while this object is
// active as a revival, and one finished in the menus as something else. The controller lives
// on the template's root, which stays active.
#pragma once

#include "engine/core/object.h"
#include "src/app/manager.h"

class GameController;
class GameView;

class GameManager : public Manager<GameManager> {
 public:
  eng::Ref<GameController> controller;  // set by the content template
  eng::Ref<GameView> view;

  void awake() override;

  void setHighPerformance(bool value);  // frame rate and screen-sleep policy
  void postCaliberationCallback();      // the radar, then the legend and free-mode counter
  void postAdReviveCallback();          // a rewarded advertisement was watched during play
  void postAdReviveFailed();            // ... or skipped
};
