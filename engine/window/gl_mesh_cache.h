// GL buffers of a Mesh, made on first draw and kept on the mesh itself (MeshBackendData), so a
// mesh shared by a thousand renderers is uploaded once and freed with its last owner.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>

#include "engine/render/mesh.h"

namespace eng::window {

struct GlMesh : MeshBackendData {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  GLenum indexType = GL_UNSIGNED_INT;  // 16-bit where every vertex fits: half the driver's copy
  std::uint32_t generation = 0;        // the GL context it was made in
  ~GlMesh() override;

  static const GlMesh* get(const Mesh& mesh);  // uploads when missing or from an old context
};

}  // namespace eng::window
