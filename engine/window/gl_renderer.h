// The OpenGL scene renderer: draws every enabled camera of a World's RenderScene, in depth
// order, into the currently bound framebuffer.
//
// Per camera: viewport and scissor from its rect, clear by its clear flags, CPU frustum
// culling (RenderScene::cull), then
//   1. opaque meshes, sorted by (material id, mesh id) and drawn as one instanced draw per
//      pair — a thousand trees sharing a mesh and a material cost one draw call. Ids, not
//      addresses, and the cull order for ties: coplanar surfaces (roads on terrain) are drawn
//      in the same order in every run, whatever the heap layout;
//   2. the sky gradient, only where nothing opaque was drawn (skybox cameras);
//   3. transparent and additive renderers (meshes, particle billboards, trail ribbons), by
//      material render queue, then back to front, depth test on and depth writes off.
// Uses only what OpenGL ES 3.0 also has (instanced arrays, VAOs, 32-bit indices, no base
// instance: instance attribute pointers are moved per batch instead).
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/render_scene.h"
#include "engine/window/gl_program.h"

namespace eng {
class Camera;
class Mesh;
class Material;
class MeshRenderer;
class ParticleSystem;
class TrailRenderer;
class World;
}  // namespace eng

namespace eng::window {

// GL objects belong to one context. Each new context gets a new generation, so meshes
// uploaded to an earlier one are uploaded again instead of drawing stale names.
std::uint32_t glContextGeneration();
void beginGlContext();  // a context was made current
void endGlContext();    // it is about to be destroyed: GL names are no longer deleted
// A context that lasts the whole run (runWindowed's: desktop SDL never loses it) owns what is
// uploaded to it: a mesh's triangles and a texture's pixels are freed on the CPU once they are
// on the GPU. Screenshot and picture windows come and go within one process and upload again
// into each new context, so they keep the CPU copies; headless uploads nothing. Off for every
// new context; the owner of the current one turns it on.
void setContextOwnsUploads(bool on);
bool contextOwnsUploads();

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  bool init();                                           // false (logged) if a shader fails
  void render(World& world, int fbWidth, int fbHeight);  // fills RenderScene::stats' GL parts

 private:
  struct InstanceData {
    float model[16];
    float normal[9];
  };
  struct EffectVertex {
    float x, y, z;
    std::uint8_t rgba[4];
    float u, v;
  };
  struct OpaqueItem {
    std::uint64_t materialId, meshId;
    int order;  // place in the cull's list: ties keep it
    const Material* material;
    const Mesh* mesh;
    MeshRenderer* renderer;
  };
  struct BlendItem {
    Renderer* renderer;
    int queue;
    float distance;
    int order;      // place in the cull's list: ties keep it
    int first = 0;  // instance index (meshes) or first quad (effects)
    int count = 0;  // quads, for effects
  };
  struct Batch {
    const Material* material;
    const Mesh* mesh;
    int first;
    int count;
  };

  void renderCamera(RenderScene& rs, Camera& cam, int fbWidth, int fbHeight);
  void drawSky(RenderScene& rs, Camera& cam);
  void setMaterialUniforms(GlProgram& p, const Material& m, bool lit);
  void drawMeshInstances(const Mesh& mesh, int first, int count);
  void appendInstance(const Mat4& model);
  void appendParticles(const ParticleSystem& ps, const Vec3& right, const Vec3& up);
  void appendTrail(const TrailRenderer& tr, const Vec3& cameraPos);
  void ensureQuadIndices(int quads);
  void setFrameUniforms(GlProgram& p, RenderScene& rs, Camera& cam, const Mat4& viewProj);

  GlProgram m_mesh, m_effect, m_sky;
  GLuint m_instanceVbo = 0;
  GLuint m_effectVao = 0, m_effectVbo = 0, m_quadIbo = 0;
  GLuint m_emptyVao = 0;
  int m_quadCapacity = 0;
  size_t m_instanceCapacity = 0, m_effectCapacity = 0;

  // Reused every frame: no allocation once the scene's size has been seen.
  std::vector<Renderer*> m_visible;
  std::vector<OpaqueItem> m_opaque;
  std::vector<BlendItem> m_blend;
  std::vector<Batch> m_batches;
  std::vector<InstanceData> m_instances;
  std::vector<EffectVertex> m_effectVertices;
  FrameStats m_stats;
  const RenderSettings* m_settings = nullptr;
};

}  // namespace eng::window
