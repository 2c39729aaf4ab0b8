// ImGui's font atlas on the GPU as a one-channel (alpha) texture.
//
// ImGui's OpenGL backend would expand the atlas to RGBA on the CPU, upload four bytes a pixel
// and keep both CPU copies for the life of the context. Instead the window builds the atlas
// once, after every ImGui setup hook has added its fonts, uploads the 8-bit coverage as an R8
// texture whose swizzle reads (1, 1, 1, coverage) so that ImGui's shader needs no change, and
// then frees the CPU pixels and the font files. Works the same on OpenGL 3.3 and OpenGL ES 3.0.
#pragma once

#include <epoxy/gl.h>

namespace eng::window::fontatlas {

// Right after ImGui_ImplOpenGL3_Init: lets the backend make its shader now (before any font
// is added, so its own RGBA font texture is the tiny default one) and drops that texture.
void takeOverFromBackend();
// Builds the atlas from the fonts added so far and uploads it; false (logged) when it cannot
// be built. The CPU copies are freed afterwards, so a later change rebuilds from the setups.
bool upload();
// Before ImGui's context goes: deletes the texture (while the GL context is still current).
void release();

struct Figures {
  int width = 0, height = 0;  // texels of the uploaded atlas
  int fonts = 0;              // fonts in it
};
Figures figures();  // of the current upload

}  // namespace eng::window::fontatlas
