// Gate objects: bright rings that read from far away. The gate to fly through now is a thick
// solid ring with four white chevrons pointing into it and a tall beam above it; the
// gate after it shows only a thin dashed ring. Shape, not colour alone, tells them apart; the
// colours are the marks palette's (src/app/mark_palette.h), kept by a MarkColours component.
//
// Each gate object carries the Checkpoint, the ring (its mesh renderer) and a trigger across
// the ring's opening; its children are, by position: 0 the chevrons, 1 the beam (shown while
// current), 2 the dashed ring (shown while next).
#pragma once

#include <vector>

#include "content/levels/course.h"

namespace eng {
class World;
class GameObject;
}  // namespace eng
class CheckpointManager;

namespace content::levels {

// Builds the course object with its CheckpointManager and one gate per pose, in flying order.
eng::GameObject* buildCourse(eng::World& w, const std::vector<GatePose>& poses, float ringRadius);

}  // namespace content::levels
