// The SDL window with its GL context, ImGui and the scene renderer (internal to the window
// module; runWindowed and renderScreenshot in window.cpp drive it).
#pragma once

#include <SDL.h>

#include <memory>

#include "engine/window/gl_renderer.h"
#include "engine/window/sdl_input.h"
#include "engine/window/window.h"

namespace eng::window {

class SdlWindow {
 public:
  // hidden: for screenshots (no window on screen, events ignored). nullptr when SDL or GL fail.
  static std::unique_ptr<SdlWindow> open(const Options& o, bool hidden);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  void pumpEvents(World& world);  // events -> hooks, input, window actions
  void discardEvents();           // screenshots: keep SDL alive, feed nothing to the game
  // The 3D passes, then the ImGui frame with the overlay painters and the developer overlay,
  // into framebuffer fbo (0: the window) of the given size.
  void renderFrame(World& world, GLuint fbo, int width, int height, bool interactive);
  void swap();
  void toggleFullscreen();

  int drawableWidth() const { return m_fbWidth; }
  int drawableHeight() const { return m_fbHeight; }
  bool minimised() const { return m_minimised; }
  bool vsyncActive() const { return m_vsync; }
  int refreshRate() const;  // of the window's display; 60 when unknown
  bool devOverlay = false;
  std::function<std::string()> devStatus;

 private:
  SdlWindow() = default;
  void updateSizes(World* world);
  void setPaused(World& world, bool paused);

  SDL_Window* m_window = nullptr;
  SDL_GLContext m_context = nullptr;
  Uint32 m_subsystems = 0;
  bool m_imgui = false;
  bool m_vsync = false;
  bool m_minimised = false;
  bool m_focused = true;
  int m_fbWidth = 1, m_fbHeight = 1;
  int m_winWidth = 1, m_winHeight = 1;
  std::unique_ptr<SdlInput> m_input;
  std::unique_ptr<GlRenderer> m_renderer;
};

}  // namespace eng::window
