// The boot scene's loader: creates every long-lived manager and screen from its template, one
// every 0.1 s (so the progress record exists before any screen reads it), then leaves for the
// "Menu" scene and opens the first screens. Entering the boot scene again (after a reset)
// creates nothing: every manager already exists.
#pragma once

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/core/world.h"

class Loader : public eng::Component {
 public:
  static constexpr const char* key = "qlx stub";  // the progress record's key

  bool firstTime = false;  // no record was stored when the loader was created
  float loadSlash = 0.1f;  // seconds between two boot steps

  // One template per manager or screen, in boot-step order; set with the content.
  eng::Template dataManager, stubManager, spriteManager, soundManager, uiManager, gameManager, profile, mainMenu,
      tutorialMenu, welcomeBackMenu, vehicleSelectionMenu, levelSelectionMenu, customMessagePopup, ratePopup,
      settingsPopup, adOverlay, pause, quit, shop;

  void awake() override;         // notes whether this is the first run
  void onFirstFrame() override;  // starts the boot sequence

 private:
  eng::Routine loadManagers();
  template <class T>
  void step(const eng::Template& t);
};
