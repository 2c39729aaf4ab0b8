// The desktop window platform: an SDL2 window with an OpenGL 3.3 core context (keeping to what
// OpenGL ES 3.0 also has), input from SDL into eng::Input, the GL scene renderer, Dear ImGui
// for overlays, screenshots and the windowed run loop.
//
// Entry points for the executable:
//   int runWindowed(World&, const Options&)                  the game in a window until quit
//   bool renderScreenshot(World&, path, atSeconds, Options)  a PNG of the frame at game time t
//
// One windowed frame, in order:
//   1. SDL events: each goes to ImGui's SDL backend, then to every event hook, then is turned
//      into eng::Input events (keys, pointer in drawable pixels from the top-left, gamepads,
//      tilt) or window actions (F11 / Alt+Enter full screen, F1 developer overlay, focus and
//      minimise -> World::applicationPause, close -> quit).
//   2. world.tick(frame time)
//   3. the 3D passes of every enabled camera in depth order (engine/window/gl_renderer.h)
//   4. ImGui_ImplOpenGL3_NewFrame, ImGui_ImplSDL2_NewFrame, ImGui::NewFrame
//   5. overlay painters, in the order they were added: fn(fbWidth, fbHeight)
//   6. the developer overlay (F1: frame time, draw calls, triangles)
//   7. ImGui::Render, ImGui_ImplOpenGL3_RenderDrawData, swap (frame limiter after it)
//
// For overlay painters (the UI painter): the window owns ImGui's context, NewFrame and Render.
// A painter only issues draw-list commands between them, during step 5, e.g. into
// ImGui::GetBackgroundDrawList() (or windows of its own). ImGui's coordinates are set to
// framebuffer pixels with the origin at the top-left, the same as eng::Input's pointer and
// eng::Input::screenSize(), so (fbWidth, fbHeight) is the whole screen. Fonts: add them in an
// ImGui setup hook (addImGuiSetup), which runs once right after the context is created and
// before the font atlas is uploaded; textures (sprites) may be created with GL in a painter,
// as the context is current during step 5. The context is also current during the hooks.
//
// Hooks are process-wide (any module may register before or while a window runs) and are
// removed by the id they return. Audio is not the window's business: the SDL audio device is
// opened by the audio platform, which initialises SDL's audio subsystem itself; the window
// only starts and stops the video, game-controller and sensor subsystems.
#pragma once

#include <functional>
#include <memory>
#include <string>

union SDL_Event;

namespace eng {
class World;

namespace window {

struct Options {
  std::string title = "Zindrel";
  int width = 1280;  // window size in screen points (pixels on a normal display)
  int height = 720;
  bool fullscreen = false;  // desktop full screen; F11 or Alt+Enter toggles
  bool vsync = true;
  bool devOverlay = false;                 // shown from the start; F1 toggles
  std::function<std::string()> devStatus;  // the game's state for the overlay (lines of text)
  double runFor = 0;                       // > 0: quit after this many seconds of real time (smoke tests)
  float maxFrameDt = 1.0f / 15.0f;         // a frame longer than this is counted as this long
};

// The windowed run loop: opens the window, runs frames until the world asks to quit or the
// window is closed, and cleans up. Returns 0, or 1 (with a log line) when no window or GL
// context can be made.
int runWindowed(World& world, const Options& options = {});

// Advances the world on the virtual clock (60 frames per second of game time) to atSeconds,
// renders that frame at options.width × options.height in an offscreen framebuffer of a
// hidden window (UI overlays included) and writes it to path as PNG. False (with a log line)
// when no GL context can be made or the file cannot be written. Works without a display with
// SDL_VIDEODRIVER=offscreen, and under xvfb-run.
bool renderScreenshot(World& world, const std::string& path, double atSeconds, const Options& options = {});

// A hidden window for pictures of a world that the caller advances itself on the virtual
// clock (the scenario runner's `shot FILE` in a run without --headless). Opening it sets the
// world's screen size to options.width × options.height; writePng renders the current frame at
// that size (UI overlays included) without ticking the world. Works where renderScreenshot does.
class SdlWindow;
class PictureWindow {
 public:
  static std::unique_ptr<PictureWindow> open(World& world, const Options& options = {});  // nullptr: logged
  ~PictureWindow();
  PictureWindow(const PictureWindow&) = delete;
  PictureWindow& operator=(const PictureWindow&) = delete;
  bool writePng(World& world, const std::string& path);  // false (logged) when it cannot be written
  void discardEvents();  // keeps SDL's queue empty; the hidden window's events are not the game's

 private:
  PictureWindow() = default;
  std::unique_ptr<SdlWindow> m_win;
  int m_width = 1, m_height = 1;
};

// Hooks (see the frame order above). Each returns an id for remove*().
using EventHook = std::function<void(const SDL_Event&)>;
using OverlayPainter = std::function<void(int fbWidth, int fbHeight)>;
using ImGuiSetup = std::function<void()>;
int addEventHook(EventHook fn);
void removeEventHook(int id);
int addOverlayPainter(OverlayPainter fn);
void removeOverlayPainter(int id);
int addImGuiSetup(ImGuiSetup fn);  // run at once if a window is already open
void removeImGuiSetup(int id);

bool isOpen();                   // a window (visible or not) with a GL context exists
const std::string& glVersion();  // GL_VERSION of the last context made ("" before the first)

}  // namespace window
}  // namespace eng
