#include "engine/window/font_atlas.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <cstdint>
#include <string>

#include "engine/core/log.h"

namespace eng::window::fontatlas {

namespace {
GLuint g_texture = 0;
Figures g_figures;
}  // namespace

void takeOverFromBackend() {
  // The backend creates its shader and its RGBA font texture together, the first time it is
  // asked. With the atlas still empty, that texture is ImGui's small default font: made here
  // and deleted at once, so the backend never builds the real atlas in RGBA.
  ImGui_ImplOpenGL3_CreateDeviceObjects();
  ImGui_ImplOpenGL3_DestroyFontsTexture();
  ImGui::GetIO().Fonts->ClearTexData();
}

bool upload() {
  release();
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  if (atlas->Fonts.empty()) atlas->AddFontDefault();
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  atlas->GetTexDataAsAlpha8(&pixels, &width, &height);  // builds the atlas
  if (!pixels || width <= 0 || height <= 0) {
    log::error("UI: the font atlas cannot be built");
    return false;
  }
  glGenTextures(1, &g_texture);
  glBindTexture(GL_TEXTURE_2D, g_texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // ImGui's shader multiplies the vertex colour by the texel: white with the coverage as alpha.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
  GLint oldAlignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &oldAlignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  glPixelStorei(GL_UNPACK_ALIGNMENT, oldAlignment);
  glBindTexture(GL_TEXTURE_2D, 0);
  atlas->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(g_texture)));
  g_figures = {width, height, atlas->Fonts.Size};
  // The glyphs (positions and texture coordinates) stay; the pixels and the font files go.
  atlas->ClearTexData();
  atlas->ClearInputData();
  log::debug("UI: font atlas " + std::to_string(width) + "x" + std::to_string(height) + " (alpha), " +
             std::to_string(g_figures.fonts) + " fonts");
  return true;
}

void release() {
  if (g_texture) glDeleteTextures(1, &g_texture);
  g_texture = 0;
  g_figures = {};
  if (ImGui::GetCurrentContext()) ImGui::GetIO().Fonts->SetTexID(nullptr);
}

Figures figures() { return g_figures; }

}  // namespace eng::window::fontatlas
