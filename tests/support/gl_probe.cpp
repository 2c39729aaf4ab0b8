/*
 * Finds out whether OpenGL can be used by really creating a context, and remembers the answer.
 */
#include "tests/support/gl_probe.h"

#include <SDL.h>

#include <cstdlib>

namespace testkit {

bool glAvailable() {
  // The static initialiser runs on the first call only, so a failure is remembered as well.
  static const bool ok = [] {
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    if (SDL_GL_LoadLibrary(nullptr) != 0) return false;
#ifdef ZINDREL_GLES
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    // A library that loads may still lack the requested version, so only a created context counts.
    // The attributes must be set before this window is made.
    SDL_Window* w = SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext c = w ? SDL_GL_CreateContext(w) : nullptr;
    const bool made = c != nullptr;
    if (c) SDL_GL_DeleteContext(c);
    if (w) SDL_DestroyWindow(w);
    return made;
  }();
  return ok;
}

}  // namespace testkit
