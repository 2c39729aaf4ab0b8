/*
 * Opens the window with its GL context, scene renderer, input and ImGui, then feeds events to the
 * world and draws frames. In pumpEvents each event passes ImGui and the event hooks first, then
 * the window's own actions, and last SdlInput. renderFrame draws the 3D scene and lays the overlay
 * over it in the same framebuffer; swap shows the result separately. Setup order matters
 * throughout, and the destructor undoes it with the GL context still alive for everything that
 * uses it.
 */
#include "engine/window/sdl_window.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <dlfcn.h>
#include <imgui.h>

#include <cfloat>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/window/dev_overlay.h"
#include "engine/window/drawn_poses.h"
#include "engine/window/font_atlas.h"
#include "engine/window/window_hooks.h"

namespace eng::window {

// Each failure returns nullptr and lets the destructor clean up the half-built window, so every
// resource is stored in its member as soon as it exists.
std::unique_ptr<SdlWindow> SdlWindow::open(const Options& o, bool hidden) {
  // ImGui's GL loader opens libGL itself and closes it at shutdown; keeping one reference for
  // the process's life saves reloading the driver for every window (a screenshot, then the
  // game) and keeps the driver's lifetime allocations attributable for leak checkers.
  static void* const pinnedLibGl = dlopen("libGL.so.1", RTLD_LAZY | RTLD_GLOBAL);
  (void)pinnedLibGl;
  std::unique_ptr<SdlWindow> w(new SdlWindow());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log::error(std::string("Window: SDL video does not start: ") + SDL_GetError());
    return nullptr;
  }
  // Only the subsystems that really started are recorded, because the destructor quits exactly
  // these.
  w->m_subsystems = SDL_INIT_VIDEO;
  // Pads and the accelerometer are welcome but not required.
  if (!hidden && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) w->m_subsystems |= SDL_INIT_GAMECONTROLLER;
  if (!hidden && SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) w->m_subsystems |= SDL_INIT_SENSOR;

#ifdef ZINDREL_GLES
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (o.fullscreen && !hidden) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w->m_window =
      SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  if (!w->m_window) {
    log::error(std::string("Window: cannot open a window: ") + SDL_GetError());
    return nullptr;
  }
  w->m_context = SDL_GL_CreateContext(w->m_window);
  if (!w->m_context) {
    log::error(std::string("Window: no OpenGL 3.3 core context: ") + SDL_GetError());
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->m_window, w->m_context);
  beginGlContext();
  // True only if vsync was asked for, the window is visible and the driver accepted the interval.
  // In all other cases the next line asks for swaps that do not wait.
  w->m_vsync = o.vsync && !hidden && SDL_GL_SetSwapInterval(1) == 0;
  if (!w->m_vsync) SDL_GL_SetSwapInterval(0);
  hooks::setGlVersion(reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  log::info(std::string("Window: ") + SDL_GetCurrentVideoDriver() + ", OpenGL " + glVersion() + ", " +
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

  w->m_renderer = std::make_unique<GlRenderer>();
  if (!w->m_renderer->init()) return nullptr;
  w->m_input = std::make_unique<SdlInput>();

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini beside the game
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForOpenGL(w->m_window, w->m_context);
#ifdef ZINDREL_GLES
  ImGui_ImplOpenGL3_Init("#version 300 es");
#else
  ImGui_ImplOpenGL3_Init("#version 330 core");
#endif
  // The setups add their fonts between this call and upload, so the atlas goes to the GPU once,
  // with all of them in it.
  fontatlas::takeOverFromBackend();
  // From here on the destructor shuts ImGui down; the early returns above leave this false, so it
  // never touches a context that was not created.
  w->m_imgui = true;
  hooks::setOpen(true);
  hooks::runImGuiSetups();
  fontatlas::upload();

  w->devOverlay = o.devOverlay;
  w->devStatus = o.devStatus;
  // Needs m_input, so it comes after the input is created. No world is at hand yet; pumpEvents
  // passes the screen size on later.
  w->updateSizes(nullptr);
  return w;
}

// Also runs on a partly opened window, hence the checks. ImGui's backends and the renderer go
// before the GL context, and the input closes its devices before the subsystems quit.
SdlWindow::~SdlWindow() {
  if (m_imgui) {
    hooks::setOpen(false);
    fontatlas::release();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
  }
  m_renderer.reset();
  m_input.reset();
  if (m_context) {
    endGlContext();
    SDL_GL_DeleteContext(m_context);
  }
  if (m_window) SDL_DestroyWindow(m_window);
  // Only what the window started: the audio platform keeps its own subsystem.
  if (m_subsystems) SDL_QuitSubSystem(m_subsystems);
}

void SdlWindow::updateSizes(World* world) {
  SDL_GL_GetDrawableSize(m_window, &m_fbWidth, &m_fbHeight);
  SDL_GetWindowSize(m_window, &m_winWidth, &m_winHeight);
  // Keeps the sizes at 1 or more, so that a window reporting 0 cannot lead to an empty drawable or
  // a division by zero below.
  m_fbWidth = std::max(m_fbWidth, 1);
  m_fbHeight = std::max(m_fbHeight, 1);
  // Drawable pixels per window point: a 1280 point window with a 2560 pixel drawable gives 2.
  m_input->setPixelScale(static_cast<float>(m_fbWidth) / std::max(m_winWidth, 1),
                         static_cast<float>(m_fbHeight) / std::max(m_winHeight, 1));
  m_input->setDrawableSize(m_fbWidth, m_fbHeight);
  if (world) world->input().setScreenSize({static_cast<float>(m_fbWidth), static_cast<float>(m_fbHeight)});
}

void SdlWindow::setPaused(World& world, bool paused) { world.applicationPause(paused); }

void SdlWindow::toggleFullscreen() {
  // SDL's desktop fullscreen flag contains the plain fullscreen bit, so this is true in either
  // mode.
  const bool full = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(m_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

int SdlWindow::refreshRate() const {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(m_window);
  // SDL reports a rate of 0 when it does not know it, and a negative display index on failure;
  // both fall through to 60.
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
  return 60;
}

void SdlWindow::discardEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
}

void SdlWindow::pumpEvents(World& world) {
  // Refreshed before the first event, so that pointer positions are scaled with the current size.
  // A size change further down the queue refreshes it again for the events behind it.
  updateSizes(&world);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    ImGui_ImplSDL2_ProcessEvent(&e);
    hooks::runEventHooks(e);
    switch (e.type) {
      case SDL_QUIT:
        world.requestQuit();
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            updateSizes(&world);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            // Minimising and losing focus each pause the world, and the window events resume it
            // only when neither holds. A window restored without focus stays paused until
            // FOCUS_GAINED arrives.
            m_minimised = true;
            setPaused(world, true);
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
            m_minimised = false;
            if (m_focused) setPaused(world, false);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            m_focused = false;
            setPaused(world, true);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            m_focused = true;
            if (!m_minimised) setPaused(world, false);
            break;
          default:
            break;
        }
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        setPaused(world, true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        setPaused(world, false);
        break;
      case SDL_KEYDOWN:
        // Holding F11 toggles once, since repeats skip this block.
        if (!e.key.repeat) {
          const SDL_Scancode sc = e.key.keysym.scancode;
          if (sc == SDL_SCANCODE_F11 || (sc == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
            toggleFullscreen();
            continue;  // Alt+Enter is the window's, not a game Enter
          }
          // Unlike the fullscreen keys, F1 is not swallowed: it goes on to SdlInput and the game
          // sees it too.
          if (sc == SDL_SCANCODE_F1) devOverlay = !devOverlay;
        }
        break;
      default:
        break;
    }
    m_input->handle(e, world.input());
  }
  // Tilt is sampled once per pump, after the queue is empty, however many events there were.
  m_input->poll(world.input());
}

void SdlWindow::renderFrame(World& world, GLuint fbo, int width, int height, bool interactive) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  {
    // The braces end this object's life before the overlay painters run.
    const DrawnPoses drawn(world);  // bodies and cameras between their last two steps
    m_renderer->render(world, width, height);
  }

  // The overlay frame. ImGui works in framebuffer pixels from the top-left, like eng::Input.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGuiIO& io = ImGui::GetIO();
  // The SDL backend has just filled in DisplaySize and MousePos in window points. The factors must
  // be taken before DisplaySize is overwritten: drawing 2560 pixels for 1280 points gives 2, so a
  // mouse at 300 moves to 600. All of this has to be done before ImGui::NewFrame, which reads
  // these values.
  const float sx = static_cast<float>(width) / std::max(io.DisplaySize.x, 1.0f);
  const float sy = static_cast<float>(height) / std::max(io.DisplaySize.y, 1.0f);
  if (interactive && io.MousePos.x > -FLT_MAX)
    io.MousePos = ImVec2(io.MousePos.x * sx, io.MousePos.y * sy);
  else
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);  // screenshots: nothing hovered
  io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
  // DisplaySize is already in pixels, so any other scale would enlarge the framebuffer size a
  // second time.
  io.DisplayFramebufferScale = ImVec2(1, 1);
  ImGui::NewFrame();
  hooks::runOverlayPainters(width, height);
  // devStatus may be empty, and calling an empty std::function throws, hence the check.
  if (devOverlay) drawDevOverlay(RenderScene::of(world).stats, devStatus ? devStatus() : std::string(), width, height);
  ImGui::Render();
  // Bound again in case the renderer or a painter has left another framebuffer bound.
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// Presents the window's own back buffer, so it has no bearing on a frame rendered into another
// framebuffer.
void SdlWindow::swap() { SDL_GL_SwapWindow(m_window); }

}  // namespace eng::window
