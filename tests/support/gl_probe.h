// Whether this machine can make an OpenGL 3.3 core context, or an OpenGL ES 3.0 one in a program
// built with ZINDREL_GLES (tests that draw skip otherwise).
#pragma once

namespace testkit {

// Probes once. Without a display it asks SDL for its offscreen driver. Video and the GL library
// stay loaded for the rest of the program (SDL counts references), so Mesa's driver is not
// unloaded between windows and its lifetime allocations keep a library name that the leak
// checker's suppressions (tests/sanitizer_defaults.cpp) can match.
bool glAvailable();

}  // namespace testkit
