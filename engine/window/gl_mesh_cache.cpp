#include "engine/window/gl_mesh_cache.h"

#include <cstddef>
#include <vector>

#include "engine/core/log.h"
#include "engine/window/gl_renderer.h"

namespace eng::window {

GlMesh::~GlMesh() {
  // Names of a context that is gone are not ours to delete any more.
  if (generation == 0 || generation != glContextGeneration()) return;
  glDeleteVertexArrays(1, &vao);
  const GLuint b[] = {vbo, ibo};
  glDeleteBuffers(2, b);
}

const GlMesh* GlMesh::get(const Mesh& mesh) {
  const std::uint32_t gen = glContextGeneration();
  if (gen == 0) return nullptr;
  if (auto* have = dynamic_cast<GlMesh*>(mesh.backendData()); have && have->generation == gen) return have;
  if (mesh.cpuCopyReleased()) {
    // Its only copy went with the context it was uploaded to (never so in one windowed run).
    if (!mesh.backendData() || dynamic_cast<GlMesh*>(mesh.backendData())->generation != 0) {
      log::error("GL: mesh \"" + mesh.name() + "\" has no triangles left to upload; not drawn");
      auto none = std::make_unique<GlMesh>();  // generation 0: logged once, never deleted
      mesh.setBackendData(std::move(none));
    }
    return nullptr;
  }

  auto gm = std::make_unique<GlMesh>();
  gm->generation = gen;
  gm->indexCount = static_cast<GLsizei>(mesh.triangleCount() * 3);
  glGenVertexArrays(1, &gm->vao);
  glGenBuffers(1, &gm->vbo);
  glGenBuffers(1, &gm->ibo);
  glBindVertexArray(gm->vao);
  glBindBuffer(GL_ARRAY_BUFFER, gm->vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices().size() * sizeof(Vertex)),
               mesh.vertices().data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, color)));
  // Instance attributes: enabled with a divisor here, pointed into the instance buffer per batch.
  for (GLuint a = 3; a <= 9; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm->ibo);
  const std::vector<std::uint32_t>& indices = mesh.indices();
  if (mesh.vertexCount() < 0xFFFF) {  // 0xFFFF itself stays free: it restarts strips where that is on
    const std::vector<std::uint16_t> narrow(indices.begin(), indices.end());
    gm->indexType = GL_UNSIGNED_SHORT;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(narrow.size() * sizeof(std::uint16_t)), narrow.data(),
                 GL_STATIC_DRAW);
  } else {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
  }
  glBindVertexArray(0);
  const GlMesh* raw = gm.get();
  mesh.setBackendData(std::move(gm));
  if (contextOwnsUploads()) mesh.releaseCpuCopy();
  return raw;
}

}  // namespace eng::window
