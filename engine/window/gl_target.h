// An offscreen framebuffer (colour and depth renderbuffers) for screenshots, read back as RGB
// rows from the top, and the PNG writer.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace eng::window {

class OffscreenTarget {
 public:
  OffscreenTarget() = default;
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  bool create(int width, int height);  // false (logged) when incomplete
  GLuint framebuffer() const { return m_fbo; }
  int width() const { return m_width; }
  int height() const { return m_height; }
  std::vector<std::uint8_t> readRgb() const;  // width × height × 3, first row at the top

 private:
  GLuint m_fbo = 0, m_color = 0, m_depth = 0;
  int m_width = 0, m_height = 0;
};

// Reads the bound framebuffer's rectangle (GL origin bottom-left) as top-first RGB rows.
std::vector<std::uint8_t> readFramebufferRgb(int width, int height);
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);

}  // namespace eng::window
