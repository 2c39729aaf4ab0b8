// The pause dialog: freezes game time and sound while it is open. Its time freeze is public
// for the alert popup's pausing form.
#pragma once

#include "engine/ui/selectable.h"
#include "src/app/screen.h"

class Pause : public Screen<Pause> {
 public:
  eng::Ref<eng::ui::Button> settingsButton, restartButton, homeButton, closeButton;  // content

  void onFirstFrame() override;  // first activation: binds the buttons
  void show() override;          // tap, show, low power, freeze
  void close(bool playSound) override { close(playSound, false); }
  void close(bool playSound, bool isGameplay);  // with sound: unfreeze and tap
  void timePause();
  void timeResume();  // nothing when time is not frozen
  void restart();
  void home();
};
