#include "engine/render/mesh_renderer.h"

#include "engine/core/transform.h"

namespace eng {

Bounds MeshRenderer::worldBounds() const {
  if (!m_mesh) return {transform().position(), Vec3(0.0f)};
  return m_mesh->bounds().transformed(transform().localToWorldMatrix());
}

}  // namespace eng
