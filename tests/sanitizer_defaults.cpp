// Leak-check suppressions for every test program (used only in sanitizer builds).
//
// Mesa and the X libraries keep allocations for the life of the process (dispatch tables, the
// EGL display, llvmpipe's compiled shaders). They are not leaks of ours; the tests that open a
// GL context would otherwise fail the leak check at exit.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libglapi.so\n"
         "leak:libEGL_mesa.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:swrast_dri.so\n"
         "leak:libgallium\n"
         "leak:libLLVM\n"
         "leak:libX11.so\n"
         "leak:libxcb.so\n"
         "leak:libGL.so\n"
         "leak:libGLX.so\n"
         "leak:libGLdispatch.so\n"
         "leak:libEGL.so\n"
         "leak:libdrm\n";
}

#ifdef ZINDREL_NO_LEAK_CHECK_AT_EXIT
// Programs that open a GL context: see GL_TEST_PROGRAMS in tests/CMakeLists.txt.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
#endif
