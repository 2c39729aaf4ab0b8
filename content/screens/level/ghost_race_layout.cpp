#include "content/screens/level/ghost_race_layout.h"

#include "content/planes/planes.h"
#include "content/screens/level/level_screen_layout.h"
#include "engine/core/world.h"
#include "engine/ui/layout.h"
#include "src/level/ghost_race.h"

namespace content {

namespace ui = eng::ui;

void addGhostRace(eng::GameObject* root, eng::GameObject* screen, eng::GameObject* completeCard) {
  auto* race = root->addComponent<GhostRace>();
  race->ghostModel = [](eng::World& w, int plane) { return makeGhostPlane(w, plane); };

  // Beside (right of) the first notification slot, which is 520 wide and 54 high from 118
  // under the top edge, and clear of the radar further right: the same dark pill, two lines,
  // the time small in white over the difference in colour.
  auto* pill = ui::panel(screen, "SplitPanel", ui::at(ui::anchor::Top, {330, -118}, {124, 54}), {0, 0, 0, 0.78f});
  pill->raycastTarget = false;
  race->splitTime = ui::label(&pill->gameObject(), "Time", "00:00.0", ui::at(ui::anchor::Top, {0, -2}, {120, 22}), 18,
                              {1, 1, 1, 0.85f});
  race->splitDelta = ui::label(&pill->gameObject(), "Delta", "", ui::at(ui::anchor::Bottom, {0, 1}, {120, 32}), 28);
  race->behindColour = levelui::danger();
  race->splitPanel = &pill->gameObject();
  pill->gameObject().setActive(false);

  auto* best =
      ui::label(completeCard, "NewBest", "NEW BEST", ui::centered({400, 44}, {0, -128}), 34, levelui::yellow());
  race->newBestLabel = &best->gameObject();
  best->gameObject().setActive(false);
}

}  // namespace content
