// The UI painter: draws the widget tree of the current World over every window frame and
// screenshot, and feeds typed text to the focused InputField.
//
// installUiPainter() registers, through the window's hooks (window.h): an ImGui setup that
// loads DejaVu Sans (bold and regular, a few pixel sizes) into ImGui's font atlas, an overlay
// painter, and an event hook for SDL text input. Call it once before runWindowed or
// renderScreenshot; calling it again does nothing.
//
// Each frame the painter lays the canvases out for the framebuffer, then draws every active
// canvas in drawing order (canvas.h) into ImGui's background draw list, over the 3D view and
// under the developer overlay: images as quads through their rect's full transform (so
// rotated rects turn, camera-space canvases project through their camera), sprites from GL
// textures uploaded once per context, text glyph by glyph from the atlas (so labels rotate
// too), everything inside its scroll view's mask.
#pragma once

namespace eng::window {

void installUiPainter();
void uninstallUiPainter();

}  // namespace eng::window
