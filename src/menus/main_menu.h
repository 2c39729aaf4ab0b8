// The main menu: the first screen after start-up, with the play button.
#pragma once

#include "engine/ui/selectable.h"
#include "src/app/screen.h"

class MainMenu : public Screen<MainMenu> {
 public:
  eng::Ref<eng::ui::Button> playButton;  // set with the content

  void onFirstFrame() override;  // first activation: binds the buttons
  void show() override;          // the UI layer becomes Main
  void play();                   // tap, close with a second tap, plane selection
};
