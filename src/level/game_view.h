// GameView: the screen laid over the 3D view while a level is played. It holds no game logic:
// the attempt controller decides what to show and when, the course writes the counter and the
// tutorial switches the controls. Long-lived, created with the game manager at boot; its
// object is active exactly while it is visible.
#pragma once

#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "src/app/manager.h"

namespace eng {
class GameObject;
}

class GameView : public Manager<GameView> {
 public:
  bool isVisible = false;

  // Panels, texts and buttons: content.
  eng::Ref<eng::GameObject> loadingPanel, fadingPanel, levelCompletePanel, levelFailedPanel, wastedPanel,
      wastedPanelRevivable, outOfAreaPanel, legendPanel, touchControlsPanel, areaWarningPanel;
  eng::Ref<eng::GameObject> areaWarningArrow;  // turned to point the way back
  eng::Ref<eng::ui::Image> fadingImage;        // the full-screen image of fadingPanel
  eng::Ref<eng::ui::Button> pauseButton, reviveButton;
  eng::Ref<eng::ui::Text> checkpoints, time, kmhText, levelCompletionReward, levelNumberA, levelNumberB,
      areaWarningText;

  void refresh();  // active = isVisible; level name written
  void show();
  void close(bool playSound);

  void start();  // cover, then uncover and call back
  void showControls(bool value);
  void showPauseButton(bool value);
  void showLegend(bool value);
  void updateCheckpoints(const std::string& text);
  void updateTime(int seconds);  // "mm:ss"; negative values are ignored
  void updateTime(const std::string& text);
  void levelComplete(bool value);  // writes the reward first
  void levelFailed(bool value);
  void wasted(bool value);
  void wastedRevivable(bool value);
  void outOfArea(bool value);
  // Near the play area's edge: metres left and the way back (screen degrees, counter-clockwise
  // from straight up).
  void areaWarning(bool value, float metres, float arrowDegrees);
  void stop();                      // opaque black fade colour, controls off
  void postCaliberationCallback();  // legend from level 2 on; "-/-" in free mode
  void postTutorial();              // controls and pause button back
  void closing();                   // legend hidden
  void revive() { wastedRevivable(false); }
  void reviveFailed() { wastedRevivable(false); }

  // Whether the cover and the fade of the current attempt are over.
  bool uncovered() const { return m_uncovered; }

  // "mm:ss" of a number of seconds, at least two digits each (6000 -> "100:00").
  static std::string formatTime(int seconds);

 protected:
  void initialise() override;

 private:
  eng::Routine uncover();
  static void setShown(const eng::Ref<eng::GameObject>& panel, bool on);
  void setFade(float alpha);
  bool m_uncovered = false;
};
