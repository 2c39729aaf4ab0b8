// The settings popup, over the menus (top bar) or over a running level (pause dialog): one switch
// for sound and music together, the control scheme (Touch or Tilt), ad removal, restoring
// purchases, rating. The scheme is chosen on a pending copy and stored only when it differs on
// closing; the sound switch takes effect and is saved at once.
#pragma once

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "src/app/screen.h"
#include "src/data/enums.h"

class Settings : public Screen<Settings> {
 public:
  // Set with the content.
  eng::Ref<eng::GameObject> soundOn, soundOff;  // the sound button's two faces; one is shown
  eng::Ref<eng::ui::Button> soundButton;
  eng::Ref<eng::ui::Button> removeAdsButton;
  eng::Ref<eng::ui::Text> removeAdsText;  // "REMOVE ADS", or "ADS REMOVED" once owned
  eng::Ref<eng::ui::Button> restoreButton;
  eng::Ref<eng::ui::Button> rateButton;
  eng::Ref<eng::GameObject> touch, tilt;  // markers of the pending scheme; one is shown
  eng::Ref<eng::ui::Button> controlsButton;
  eng::Ref<eng::ui::Button> closeButton;
  eng::Ref<eng::GameObject> ghostOn, ghostOff;  // the ghost switch's two faces (ghost_settings)
  eng::Ref<eng::ui::Button> ghostButton;

  ControlType tempControlType = ControlType::Touch;  // the pending scheme while open

  void onFirstFrame() override;         // first activation: faces, markers, buttons
  void show() override;                 // reloads the pending scheme, tap
  void close(bool playSound) override;  // stores a changed scheme first

  void toggleSound();
  void toggleMusic();
  void updateSound();
  void tempToggleControls();
  void updateControls();
  void toggleControls();
  void updateAds();
  void toggleGhost();  // the best run's ghost on or off, saved at once
  void updateGhost();  // the remove-ads button reads "ADS REMOVED" and takes no press once owned

 protected:
  void initialise() override;
};
