#include "engine/window/window.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_scene.h"
#include "engine/window/gl_renderer.h"
#include "engine/window/gl_target.h"
#include "engine/window/sdl_window.h"

namespace eng::window {

namespace {
using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// With no display at all, SDL would try Wayland and X and print noise before failing; the
// offscreen driver renders the same pixels (platform notes), so screenshots pick it by themselves.
void preferOffscreenWithoutDisplay() {
  if (std::getenv("SDL_VIDEODRIVER")) return;
  if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return;
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

// Frame pacing. Vsync paces by itself when the wanted rate is the display's (or the game asks
// for none) and swaps really wait for the display; a lower target rate, or a swap that does
// not wait (no vsync, some virtual displays), sleeps until the next frame is due.
class FrameLimiter {
 public:
  void wait(const SdlWindow& w, int targetFrameRate) {
    const int refresh = w.refreshRate();
    const int wanted = targetFrameRate > 0 ? targetFrameRate : refresh;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / std::max(wanted, 1)));
    const auto now = Clock::now();
    const bool pacedBySwap = now - m_last > period * 8 / 10;
    if (w.vsyncActive() && wanted >= refresh - 1 && pacedBySwap) {
      m_next = m_last = now;
      return;
    }
    if (m_next.time_since_epoch().count() == 0 || now - m_next > period * 4) m_next = now;  // fell far behind: no burst
    m_next += period;
    // Sleep most of the way, then yield through the last millisecond for an even pace.
    const auto sleepUntil = m_next - std::chrono::milliseconds(1);
    if (sleepUntil > Clock::now()) std::this_thread::sleep_until(sleepUntil);
    while (Clock::now() < m_next) std::this_thread::yield();
    m_last = Clock::now();
  }

 private:
  Clock::time_point m_next{}, m_last{};
};
}  // namespace

int runWindowed(World& world, const Options& options) {
  auto win = SdlWindow::open(options, false);
  if (!win) {
    log::error("Window: cannot run in a window here; try --headless, or xvfb-run -a -s '-screen 0 1280x720x24'");
    return 1;
  }
  // This context lasts the run: what is drawn is kept on the GPU only (gl_renderer.h).
  setContextOwnsUploads(true);
  FrameLimiter limiter;
  const auto start = Clock::now();
  auto last = Clock::now();
  while (!world.quitRequested()) {
    const auto frameStart = Clock::now();
    win->pumpEvents(world);
    if (world.quitRequested()) break;
    if (win->minimised()) {
      // Nothing is seen: no frames, and no giant frame time when the window comes back.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      last = Clock::now();
      continue;
    }
    const float dt =
        std::min(static_cast<float>(std::chrono::duration<double>(frameStart - last).count()), options.maxFrameDt);
    last = frameStart;

    const auto t0 = Clock::now();
    world.tick(dt);
    const double tickMs = ms(Clock::now() - t0);
    win->renderFrame(world, 0, win->drawableWidth(), win->drawableHeight(), true);
    win->swap();
    limiter.wait(*win, world.time().targetFrameRate);

    FrameStats& st = RenderScene::of(world).stats;
    st.tickMs = tickMs;
    st.frameMs = ms(Clock::now() - frameStart);
    if (options.runFor > 0 && std::chrono::duration<double>(Clock::now() - start).count() >= options.runFor) break;
  }
  return 0;
}

std::unique_ptr<PictureWindow> PictureWindow::open(World& world, const Options& options) {
  preferOffscreenWithoutDisplay();
  std::unique_ptr<PictureWindow> p(new PictureWindow());
  p->m_win = SdlWindow::open(options, true);
  if (!p->m_win) return nullptr;
  p->m_width = std::max(options.width, 1);
  p->m_height = std::max(options.height, 1);
  world.input().setScreenSize({static_cast<float>(p->m_width), static_cast<float>(p->m_height)});
  return p;
}

PictureWindow::~PictureWindow() = default;

void PictureWindow::discardEvents() { m_win->discardEvents(); }

bool PictureWindow::writePng(World& world, const std::string& path) {
  discardEvents();
  const int w = m_width, h = m_height;
  OffscreenTarget target;
  if (!target.create(w, h)) {
    log::error("Screenshot: no offscreen framebuffer of " + std::to_string(w) + "x" + std::to_string(h));
    return false;
  }
  // Twice: ImGui sizes auto-fitting windows (the developer overlay) in their first frame and
  // shows them from the second. The world does not tick in between.
  m_win->renderFrame(world, target.framebuffer(), w, h, false);
  m_win->renderFrame(world, target.framebuffer(), w, h, false);
  glFinish();
  const bool ok = window::writePng(path, w, h, target.readRgb());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  const FrameStats& st = RenderScene::of(world).stats;
  if (ok)
    log::info("Screenshot: " + path + " at " + std::to_string(world.time().unscaledTime) + " s (" +
              std::to_string(st.drawCalls) + " draw calls, " + std::to_string(st.triangles) + " triangles)");
  else
    log::error("Screenshot: cannot write " + path);
  return ok;
}

bool renderScreenshot(World& world, const std::string& path, double atSeconds, const Options& options) {
  auto pictures = PictureWindow::open(world, options);
  if (!pictures) return false;
  // The virtual clock: game time runs to atSeconds in 60 Hz frames, as fast as the CPU goes.
  constexpr float kDt = 1.0f / 60.0f;
  while (world.time().unscaledTime + kDt * 0.5 < atSeconds && !world.quitRequested()) {
    pictures->discardEvents();
    world.tick(kDt);
  }
  if (world.frameCount() == 0) world.tick(kDt);  // at least one frame: scenes load in it
  return pictures->writePng(world, path);
}

}  // namespace eng::window
