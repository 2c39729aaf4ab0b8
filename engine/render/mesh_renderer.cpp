#include "engine/render/mesh_renderer.h"

#include "engine/core/transform.h"

namespace eng {

Bounds MeshRenderer::worldBounds() const {
  if (!m_mesh) return {transform().position(), Vec3(0.0f)};
  // Most renderers do not move from one frame to the next: the box is worked out again only
  // when the world matrix has been worked out again or the mesh was swapped (setMesh).
  const Transform& t = transform();
  const std::uint32_t version = t.worldVersion();
  if (!m_cache.known || version != m_cache.version)
    m_cache = {version, m_mesh->bounds().transformed(t.localToWorldMatrix()), true};
  return m_cache.world;
}

}  // namespace eng
