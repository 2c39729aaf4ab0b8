// The pictures of the tutorial panels, painted in code (there are no image files): a plane
// turning, a gate with the line through it, the radar, the legend's marks and the first gate.
#pragma once

#include "engine/ui/sprite.h"

namespace content::levelui {

enum class TutorialPicture { Turns, Gates, Radar, Legend, FirstGate };

eng::SpritePtr tutorialPicture(TutorialPicture which);  // 160x160, transparent background

}  // namespace content::levelui
