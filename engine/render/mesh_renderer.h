// MeshRenderer: draws a shared Mesh at its object's transform with a material. Renderers that
// share the same mesh and material are drawn together in one instanced draw.
#pragma once

#include <cstdint>

#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace eng {

class MeshRenderer : public Renderer {
 public:
  MeshRenderer() = default;
  MeshRenderer(MeshPtr mesh, MaterialPtr material) : m_mesh(std::move(mesh)) { setSharedMaterial(std::move(material)); }

  const MeshPtr& mesh() const { return m_mesh; }
  void setMesh(MeshPtr m) {
    m_mesh = std::move(m);
    m_cache.known = false;  // meshes never change once built: only a new one changes the box
    invalidateBounds();
  }

  Bounds worldBounds() const override;
  bool hasGeometry() const override { return m_mesh && m_mesh->triangleCount() > 0; }

  // Objects that never move after they are built (terrain, trees, buildings) may say so: their
  // world bounds are then computed once and culled through the scene's tree of static boxes,
  // which keeps large static scenes cheap. One moved after all says so with markMoved().
  bool isStatic() const { return hasStaticBounds(); }
  void setStatic(bool s) { setStaticBounds(s); }

 private:
  MeshPtr m_mesh;
  struct BoundsCache {
    std::uint32_t version = 0;  // the transform's worldVersion() the box was made at
    Bounds world;
    bool known = false;
  };
  mutable BoundsCache m_cache;
};

}  // namespace eng
