// A linked GLSL program built from the embedded shader sources, with a cached uniform lookup.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace eng::window {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Prepends the version line (GLSL 3.30 core, or 3.00 ES when built with ZINDREL_GLES).
  bool build(const char* name, const char* vertexSource, const char* fragmentSource);
  void use() const { glUseProgram(m_id); }
  GLuint id() const { return m_id; }

  GLint location(const char* uniform);  // uniform names are string literals: cached by address
  void set(const char* u, int v) { glUniform1i(location(u), v); }
  void set(const char* u, float v) { glUniform1f(location(u), v); }
  void set(const char* u, const Vec3& v) { glUniform3f(location(u), v.x, v.y, v.z); }
  void set(const char* u, const Vec4& v) { glUniform4f(location(u), v.x, v.y, v.z, v.w); }
  void set(const char* u, const Color& c) { glUniform4f(location(u), c.r, c.g, c.b, c.a); }
  void set(const char* u, const Mat4& m) { glUniformMatrix4fv(location(u), 1, GL_FALSE, &m[0][0]); }

 private:
  GLuint m_id = 0;
  std::vector<std::pair<const char*, GLint>> m_locations;  // keyed by the literal's address
};

}  // namespace eng::window
