// Level selection: the strip of level thumbnails, the free-mode tile and the loading cover
// shown while a level starts. A long-lived screen; after a level attempt the attempt controller
// shows it, and showing it from a level scene brings the game back to the "Menu" scene.
//
// Thumbnails are made from `levelThumbTemplate` as children of `contentPanel` in level order;
// each has at least five children addressed by position: 0 completed marker, 1 current marker,
// 2 lock marker, and the first child of 3 and of 4 are its number and reward texts.
//
// The strip is built once, at creation. Every show() applies the record to it again (looks,
// which thumbnails can be pressed, reward texts, one thumbnail per level), so a record that was
// reset or repaired since never leaves a stale strip.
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

  float scrollPercent = 0;  // the strip position this screen last set, 0..1
  float totalWidth = 0;
  float offset = 0;       // one scroll step, percent of totalWidth
  float scrollLimit = 0;  // the edge zone, percent of totalWidth

  void show() override;                // loading cover on; back to "Menu" from a level
  void load(bool value);               // the loading cover
  bool loading() const;                // the cover is up: a level is starting, taps wait
  eng::Routine delayedLoadingClose();  // cover off after 1 s of game time
  void spawnLevels();                  // the thumbnails, once, at creation
  void updateFreeMode();
  void updateThumbs();
  void autoScroll();
  void unlockNextThumb(int completedIndex);  // called once Data.currentLevel has moved on
  void scrollLeft();                         // one step towards the start, or the start itself
  void scrollRight();                        // one step towards the end, or the end itself
  void freeModeLocked();                     // the "LOCKED" alert
  void freeModeUnlocked();                   // plays the free mode at once
  void _moreGames();                         // the maker's store page

  void completedThumb(eng::GameObject& thumb);
  void currentThumb(eng::GameObject& thumb);
  void lockedThumb(eng::GameObject& thumb);

 protected:
  void initialise() override;

 private:
  eng::GameObject* thumbAt(int index) const;
  void sizeStrip(int levels);
  void applyRecord();  // looks, buttons and rewards of every thumbnail from the record
};
