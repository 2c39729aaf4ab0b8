/*
 * Compiles a vertex and a fragment body behind a shared prelude, links them, and remembers uniform
 * locations. A current GL context is needed from build to destruction. Setting a uniform looks its
 * location up in this program but writes to whichever program is in use, so use() comes before
 * set().
 */
#include "engine/window/gl_program.h"

#include <cstring>

#include "engine/core/log.h"

namespace eng::window {

namespace {
// The shader bodies are written in the common subset of GLSL 3.30 and GLSL ES 3.00; only the
// version line (and ES's default precision) differ.
#ifdef ZINDREL_GLES
constexpr const char* kPrelude = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
constexpr const char* kPrelude = "#version 330 core\n";
#endif

GLuint compile(const char* name, GLenum type, const char* body) {
  const GLuint s = glCreateShader(type);
  const char* parts[2] = {kPrelude, body};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char info[2048] = {};
    glGetShaderInfoLog(s, sizeof info, nullptr, info);
    log::error(std::string("GL: shader ") + name + (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
               " does not compile: " + info);
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

GlProgram::~GlProgram() {
  if (m_id) glDeleteProgram(m_id);
}

bool GlProgram::build(const char* name, const char* vs, const char* fs) {
  const GLuint v = compile(name, GL_VERTEX_SHADER, vs);
  const GLuint f = compile(name, GL_FRAGMENT_SHADER, fs);
  // Both stages have been compiled by now, so one build logs the errors of both; a stage that did
  // compile is freed here.
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return false;
  }
  m_id = glCreateProgram();
  glAttachShader(m_id, v);
  glAttachShader(m_id, f);
  glLinkProgram(m_id);
  // Attached shaders are merely flagged for deletion; GL frees them along with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(m_id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char info[2048] = {};
    glGetProgramInfoLog(m_id, sizeof info, nullptr, info);
    log::error(std::string("GL: program ") + name + " does not link: " + info);
    glDeleteProgram(m_id);
    m_id = 0;
    return false;
  }
  return true;
}

GLint GlProgram::location(const char* uniform) {
  for (const auto& [k, v] : m_locations)
    if (k == uniform || std::strcmp(k, uniform) == 0) return v;
  // A name the linker dropped gives -1, which is cached too; glUniform calls silently ignore that
  // location.
  const GLint loc = glGetUniformLocation(m_id, uniform);
  m_locations.emplace_back(uniform, loc);
  return loc;
}

}  // namespace eng::window
