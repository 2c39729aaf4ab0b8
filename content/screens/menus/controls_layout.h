// The controls page and the tilt calibration popup, built with the settings screen (whose
// CONTROLS button opens the page).
#pragma once

namespace eng {
class World;
class GameObject;
namespace ui {
class Button;
}
}  // namespace eng

namespace content {

eng::GameObject* makeControlsPageTemplate(eng::World& w, eng::ui::Button* openButton);
eng::GameObject* makeTiltCalibrationTemplate(eng::World& w);

}  // namespace content
