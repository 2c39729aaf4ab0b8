/*
 * Provides a framebuffer to draw into off screen, reads pixels back as RGB, and writes them as a
 * PNG. create leaves the new framebuffer bound, so drawing can follow at once; readRgb binds it
 * for reading and passes the stored size on. The rows come out tightly packed and top first, which
 * is the layout writePng hands to the encoder.
 */
#include "engine/window/gl_target.h"

#include <stb_image_write.h>

#include <cstring>

#include "engine/core/log.h"
#include "engine/window/gl_renderer.h"

namespace eng::window {

OffscreenTarget::~OffscreenTarget() {
  // The names died with their context, so without a live one there is nothing to delete.
  if (!glContextGeneration()) return;
  if (m_fbo) glDeleteFramebuffers(1, &m_fbo);
  const GLuint rb[] = {m_color, m_depth};
  glDeleteRenderbuffers(2, rb);
}

bool OffscreenTarget::create(int width, int height) {
  m_width = width;
  m_height = height;
  glGenFramebuffers(1, &m_fbo);
  glGenRenderbuffers(1, &m_color);
  glGenRenderbuffers(1, &m_depth);
  glBindRenderbuffer(GL_RENDERBUFFER, m_color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depth);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    log::error("GL: offscreen framebuffer incomplete (status " + std::to_string(status) + ")");
    return false;
  }
  return true;
}

std::vector<std::uint8_t> readFramebufferRgb(int width, int height) {
  std::vector<std::uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // RGBA bytes are a read format that OpenGL ES guarantees for this kind of buffer; alpha is
  // dropped below.
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  std::vector<std::uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (int y = 0; y < height; ++y) {
    // GL's row 0 is the bottom one: at height 3, output rows 0, 1, 2 come from rows 2, 1, 0.
    const std::uint8_t* src = &rgba[static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) * 4];
    std::uint8_t* dst = &rgb[static_cast<size_t>(y) * static_cast<size_t>(width) * 3];
    for (int x = 0; x < width; ++x) std::memcpy(dst + x * 3, src + x * 4, 3);
  }
  return rgb;
}

std::vector<std::uint8_t> OffscreenTarget::readRgb() const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
  return readFramebufferRgb(m_width, m_height);
}

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb) {
  if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3)) {
    log::error("Screenshot: cannot write " + path);
    return false;
  }
  return true;
}

}  // namespace eng::window
