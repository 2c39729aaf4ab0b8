// The quit dialog the device's back key opens (on Android, through the store-services
// manager). It does not freeze the game: a level in progress keeps running behind it.
#pragma once

#include "engine/ui/selectable.h"
#include "src/app/screen.h"

class Quit : public Screen<Quit> {
 public:
  eng::Ref<eng::ui::Button> okButton, cancelButton;  // content

  void onFirstFrame() override;         // first activation: binds the buttons
  void close(bool playSound) override;  // with sound: "Back button quit - No" and the tap
  void quit();                          // "Back button quit - Yes", the record saved, exit
};
