// The developer overlay (F1): frame time, draw calls, triangles, where the CPU time went, and
// the game's own state lines (what the game's status function returns).
#pragma once

#include <string>

#include "engine/render/render_scene.h"

namespace eng::window {

void drawDevOverlay(const FrameStats& stats, const std::string& gameStatus, int fbWidth,
                    int fbHeight);  // between NewFrame and Render

}  // namespace eng::window
