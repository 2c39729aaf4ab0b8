// The developer overlay (F1): frame time, draw calls, triangles and where the CPU time went.
#pragma once

#include "engine/render/render_scene.h"

namespace eng::window {

void drawDevOverlay(const FrameStats& stats, int fbWidth, int fbHeight);  // between NewFrame and Render

}  // namespace eng::window
