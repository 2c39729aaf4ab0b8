// The rating prompt offered after some completed levels, until the player once agrees.
#pragma once

#include "engine/ui/selectable.h"
#include "src/app/screen.h"

class Rate : public Screen<Rate> {
 public:
  eng::Ref<eng::ui::Button> yesButton, laterButton;  // set with the content

  void onFirstFrame() override;         // first activation: yes -> rate(), later -> close(true)
  void show() override;                 // nothing once the game is rated
  void close(bool playSound) override;  // with sound: the refusal event and a tap
  void rate();                          // accepted: saved as rated, the game's store page opened
};
