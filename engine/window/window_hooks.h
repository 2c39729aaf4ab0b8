// The process-wide hook lists behind addEventHook / addOverlayPainter / addImGuiSetup.
// Hooks may add or remove hooks while they run: removal only blanks an entry, and entries
// added during a walk are run from the next walk on.
#pragma once

#include "engine/window/window.h"

namespace eng::window::hooks {

void runEventHooks(const SDL_Event& e);
void runOverlayPainters(int fbWidth, int fbHeight);
void runImGuiSetups();
void setOpen(bool open);
void setGlVersion(const char* version);  // the new context's GL_VERSION

}  // namespace eng::window::hooks
