// TutorialManager: level 1's self-running tutorial. Instruction panels follow one another every
// 4 seconds while the tutorial camera shows the plane and the controls, the pause button, the
// traffic and the course are held back; the radar comes with the second panel, the legend
// with the third; after the last one the level's normal play begins. Long-lived (created at
// boot); `currentPanelIndex` carries the progress and is -1 whenever no tutorial runs.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "src/app/manager.h"

namespace eng {
class GameObject;
}

class TutorialManager : public Manager<TutorialManager> {
 public:
  std::vector<eng::Ref<eng::GameObject>> panels;  // showing order; content
  std::int32_t currentPanelIndex = -1;

  void showNext();  // open, or move to the next panel, or end
  void close();     // hide the tutorial screen
  void close(bool playSound, bool isNext);
  void autoClosePermanent();  // closes the whole screen after 5 s
  // Ends a running tutorial without finishing its attempt's start: its attempt ended (an
  // ending, home) or is being replaced (restart). Nothing when none runs.
  void end();

 protected:
  void initialise() override;

 private:
  eng::Routine autoClose();
  eng::Routine closeAfter(float seconds);
};
