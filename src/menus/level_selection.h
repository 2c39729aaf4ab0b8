// Level selection: the strip of level thumbnails, the free-mode tile and the loading cover
// shown while a level starts. A long-lived screen; after a level attempt the attempt controller
// shows it, and showing it from a level scene brings the game back to the "Menu" scene.
//
// Thumbnails are children of `contentPanel` in level order; each has at least five children
// addressed by position: 0 completed marker, 1 current marker, 2 lock marker, and the first
// child of 3 and of 4 are its number and reward texts.
#pragma once

#include "engine/core/routine.h"
#include "engine/core/world.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "src/app/screen.h"

class LevelSelection : public Screen<LevelSelection> {
 public:
  static constexpr int levelWidth = 200;  // one thumbnail, layout units
  static constexpr int levelSpace = 15;   // the gap between thumbnails

  // Set with the content.
  eng::Ref<eng::GameObject> loadingPanel;
  eng::Template levelThumbTemplate;
  eng::Ref<eng::ui::ScrollRect> scrollRect;
  eng::Ref<eng::ui::RectTransform> contentPanel;
  eng::Ref<eng::ui::Button> leftButton, rightButton, moreGames;
  eng::Ref<eng::ui::Button> freeModeLockedButton, freeModeUnlockedButton;
  eng::Ref<eng::ui::Text> freeModeUnlocksAt, freeModeReward;
  eng::Ref<eng::ui::Button> backButton;  // back to plane selection

  float scrollPercent = 0;  // the strip position this screen last set, 0..1
  float totalWidth = 0;
  float offset = 0;       // one scroll step, percent of totalWidth
  float scrollLimit = 0;  // the edge zone, percent of totalWidth

  void show() override;                // loading cover on; back to "Menu" from a level
  void load(bool value);               // the loading cover
  eng::Routine delayedLoadingClose();  // cover off after 1 s of game time
  void updateFreeMode();
  void updateThumbs();
  void autoScroll();
  void unlockNextThumb(int completedIndex);  // called once Data.currentLevel has moved on

  void completedThumb(eng::GameObject& thumb);
  void currentThumb(eng::GameObject& thumb);
  void lockedThumb(eng::GameObject& thumb);

 protected:
  void initialise() override;

 private:
  eng::GameObject* thumbAt(int index) const;
  void back();
};
