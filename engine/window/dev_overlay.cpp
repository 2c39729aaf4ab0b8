#include "engine/window/dev_overlay.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace eng::window {

namespace {
// A short history so the frame time shown is steady enough to read.
std::array<float, 60> g_frames{};
int g_next = 0;
}  // namespace

void drawDevOverlay(const FrameStats& s, const std::string& gameStatus, int /*fbWidth*/, int fbHeight) {
  g_frames[static_cast<size_t>(g_next)] = static_cast<float>(s.frameMs);
  g_next = (g_next + 1) % static_cast<int>(g_frames.size());
  float sum = 0, worst = 0;
  for (float f : g_frames) {
    sum += f;
    worst = std::max(worst, f);
  }
  const float avg = sum / static_cast<float>(g_frames.size());

  // On the left, a third of the way down: games keep their top bar (the level's name, the
  // clock) and their messages under it at the top, and the overlay must not hide them.
  ImGui::SetNextWindowPos(ImVec2(10, std::round(static_cast<float>(fbHeight) * 0.34f)));
  ImGui::SetNextWindowBgAlpha(0.6f);
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                 ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings |
                                 ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
  if (ImGui::Begin("##devoverlay", nullptr, flags)) {
    ImGui::SetWindowFontScale(std::max(1.0f, static_cast<float>(fbHeight) / 720.0f));
    ImGui::Text("frame %.2f ms (%.0f fps), worst %.2f ms", avg, avg > 0 ? 1000.0f / avg : 0.0f, worst);
    ImGui::Text("tick %.2f  cull %.2f  build %.2f  submit %.2f ms", s.tickMs, s.cullMs, s.buildMs, s.submitMs);
    ImGui::Text("draw calls %d   triangles %d", s.drawCalls, s.triangles);
    ImGui::Text("visible renderers %d   particles %d", s.visibleRenderers, s.particles);
    if (!gameStatus.empty()) {
      ImGui::Separator();
      ImGui::TextUnformatted(gameStatus.c_str());
    }
  }
  ImGui::End();
}

}  // namespace eng::window
