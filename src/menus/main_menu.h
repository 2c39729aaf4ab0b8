// The main menu: the first screen after start-up, with the play button and five buttons that
// lead out of the game (share, more games, like, rate, subscribe).
#pragma once

#include "engine/ui/selectable.h"
#include "src/app/screen.h"

class MainMenu : public Screen<MainMenu> {
 public:
  // Set with the content.
  eng::Ref<eng::ui::Button> shareButton, moreGamesButton, playButton, likeButton, rateButton, subscribeButton;

  void onFirstFrame() override;  // first activation: binds the buttons
  void show() override;          // the UI layer becomes Main
  void play();                   // tap, close with a second tap, plane selection
  void moreGames();              // the maker's other games in the store
};
