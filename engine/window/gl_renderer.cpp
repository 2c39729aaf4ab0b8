/*
 * Turns a World's cameras into GL draws. For each camera the cull list is split into opaque and
 * blended items, sorted, and flattened into CPU arrays of instances and effect quads; these are
 * uploaded once, and the draws then address them by first index and count. Those offsets hold just
 * for the arrays uploaded right after they were recorded, so build, upload and draw must stay in
 * that order. init must succeed before render, in a context announced through beginGlContext. The
 * member vectors, stats and settings pointer are scratch state shared by the helpers.
 */
#include "engine/window/gl_renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "engine/window/gl_mesh_cache.h"
#include "shaders_embedded.h"

namespace eng::window {

namespace {
using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

std::uint32_t g_generation = 0;
bool g_alive = false;
bool g_ownsUploads = false;

constexpr GLuint kInstanceAttrib = 3;  // 3..6 model columns, 7..9 normal matrix columns

void pack(const Color& c, std::uint8_t out[4]) {
  const auto q = toRgba8(c);
  for (int i = 0; i < 4; ++i) out[i] = q[static_cast<size_t>(i)];
}
}  // namespace

// Zero stands for "no live context" and tells destructors to leave GL alone. beginGlContext
// increments before it marks the context alive, so the first one is generation 1.
std::uint32_t glContextGeneration() { return g_alive ? g_generation : 0; }
void beginGlContext() {
  ++g_generation;
  g_alive = true;
  g_ownsUploads = false;
}
// Has no effect without a live context, so it must follow beginGlContext, which switches it off
// again.
void setContextOwnsUploads(bool on) { g_ownsUploads = on && g_alive; }
void endGlContext() {
  g_alive = false;
  g_ownsUploads = false;
}
bool contextOwnsUploads() { return g_alive && g_ownsUploads; }

GlRenderer::GlRenderer() = default;

// The buffers and vertex arrays went with their context, so without a live one they are not
// deleted. Names still 0 after a failed init are ignored by GL.
GlRenderer::~GlRenderer() {
  if (!glContextGeneration()) return;
  const GLuint buffers[] = {m_instanceVbo, m_effectVbo, m_quadIbo};
  glDeleteBuffers(3, buffers);
  const GLuint vaos[] = {m_effectVao, m_emptyVao};
  glDeleteVertexArrays(2, vaos);
}

bool GlRenderer::init() {
  if (!m_mesh.build("mesh", shaders::mesh_vert, shaders::mesh_frag)) return false;
  if (!m_effect.build("effect", shaders::effect_vert, shaders::effect_frag)) return false;
  if (!m_sky.build("sky", shaders::sky_vert, shaders::sky_frag)) return false;
  glGenBuffers(1, &m_instanceVbo);
  glGenBuffers(1, &m_effectVbo);
  glGenBuffers(1, &m_quadIbo);
  glGenVertexArrays(1, &m_emptyVao);
  glGenVertexArrays(1, &m_effectVao);
  // An attribute pointer captures the array buffer bound at the time of the call, so m_effectVbo
  // is bound first. Later uploads replace its storage but not its name, so this layout is set up
  // just once.
  glBindVertexArray(m_effectVao);
  glBindBuffer(GL_ARRAY_BUFFER, m_effectVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(EffectVertex),
                        reinterpret_cast<void*>(offsetof(EffectVertex, x)));
  glEnableVertexAttribArray(1);
  // Normalized, so a colour byte of 255 reaches the shader as 1.0.
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(EffectVertex),
                        reinterpret_cast<void*>(offsetof(EffectVertex, rgba)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(EffectVertex),
                        reinterpret_cast<void*>(offsetof(EffectVertex, u)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_quadIbo);
  glBindVertexArray(0);
  ensureQuadIndices(1024);
  return true;
}

// Grows the shared index buffer by doubling: at capacity 1024, a request for 3000 quads goes to
// 2048, then 4096. The indices depend on the quad number alone (quad 1 gets 4, 5, 6 and 4, 6, 7),
// so they stay right whatever the vertices hold.
void GlRenderer::ensureQuadIndices(int quads) {
  if (quads <= m_quadCapacity) return;
  int cap = std::max(m_quadCapacity * 2, 1024);
  while (cap < quads) cap *= 2;
  std::vector<std::uint32_t> idx(static_cast<size_t>(cap) * 6);
  for (int q = 0; q < cap; ++q) {
    const auto b = static_cast<std::uint32_t>(q * 4);
    std::uint32_t* o = &idx[static_cast<size_t>(q) * 6];
    o[0] = b;
    o[1] = b + 1;
    o[2] = b + 2;
    o[3] = b;
    o[4] = b + 2;
    o[5] = b + 3;
  }
  glBindVertexArray(m_effectVao);  // the element buffer binding is VAO state
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_quadIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
               GL_STATIC_DRAW);
  glBindVertexArray(0);
  m_quadCapacity = cap;
}

void GlRenderer::render(World& world, int fbWidth, int fbHeight) {
  RenderScene& rs = RenderScene::of(world);
  m_settings = &rs.settings;
  m_stats = {};
  const auto t0 = Clock::now();
  rs.refreshBounds();
  m_stats.cullMs += msSince(t0);

  // glClear is bounded by the scissor box, not by the viewport; without the test, a camera with a
  // small rect would clear the whole screen.
  glEnable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glFrontFace(GL_CW);  // left-handed world: front faces wind clockwise on screen
  glCullFace(GL_BACK);
  glDisable(GL_STENCIL_TEST);

  const std::vector<Camera*>& cams = rs.cameras();
  // Nothing may be left over from the last frame: unless the first camera clears the colour of
  // the whole screen, the screen starts black (no camera, overlay cameras that clear depth
  // only, a first camera with a smaller rect).
  const Camera* first = cams.empty() ? nullptr : cams.front();
  // Skybox counts as clearing colour although renderCamera clears just depth for it, because
  // drawSky paints what the opaque pass leaves uncovered. The rect must span the screen: x 0.5
  // with width 0.5 reaches the right edge but starts past 0, so the test fails.
  const bool firstClearsColour =
      first && (first->clearFlags == CameraClearFlags::Skybox || first->clearFlags == CameraClearFlags::SolidColor) &&
      first->rect.x <= 0 && first->rect.y <= 0 && first->rect.x + first->rect.width >= 1 &&
      first->rect.y + first->rect.height >= 1;
  if (!firstClearsColour) {
    glScissor(0, 0, fbWidth, fbHeight);
    glViewport(0, 0, fbWidth, fbHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (Camera* cam : cams) renderCamera(rs, *cam, fbWidth, fbHeight);

  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  // frameMs and tickMs are not measured here, so they are carried over the overwrite.
  const FrameStats keep = rs.stats;
  rs.stats = m_stats;
  rs.stats.frameMs = keep.frameMs;
  rs.stats.tickMs = keep.tickMs;
}

// Leaves p in use, so the caller can go on setting uniforms on it directly.
void GlRenderer::setFrameUniforms(GlProgram& p, RenderScene& rs, Camera& cam, const Mat4& viewProj) {
  const RenderSettings& s = rs.settings;
  p.use();
  p.set("uViewProj", viewProj);
  p.set("uCameraPos", cam.transform().position());
  p.set("uFogColor", Vec3(s.fogColor.r, s.fogColor.g, s.fogColor.b));
}

// Expects p to be in use and m_settings to be set by render. uFog packs start, end, an on/off flag
// that needs both the scene and the material to want fog, and an additive flag. The effect program
// passes lit as false, so uLit is not touched there.
void GlRenderer::setMaterialUniforms(GlProgram& p, const Material& m, bool lit) {
  p.set("uColor", m.combinedColor());
  if (lit) p.set("uLit", m.unlit ? 0 : 1);
  const RenderSettings& s = *m_settings;
  p.set("uFog", Vec4(s.fogStartDistance, s.fogEndDistance, (s.fog && m.fog) ? 1.0f : 0.0f,
                     m.blendMode == BlendMode::Additive ? 1.0f : 0.0f));
  // Stated on each call because drawSky and the effect draws leave culling disabled.
  if (m.doubleSided)
    glDisable(GL_CULL_FACE);
  else
    glEnable(GL_CULL_FACE);
}

// Normals need the inverse transpose to stay perpendicular under uneven scale: stretching x by 2
// multiplies a normal's x by 0.5. This presumes an invertible model matrix and does not restore
// unit length. Both matrices are copied column by column, as the attribute pointers read them.
void GlRenderer::appendInstance(const Mat4& model) {
  InstanceData d;
  std::copy(&model[0][0], &model[0][0] + 16, d.model);
  const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(model)));
  std::copy(&n[0][0], &n[0][0] + 9, d.normal);
  m_instances.push_back(d);
}

// Draws instances first to first + count - 1 of the uploaded buffer. The start is applied by
// moving the attribute pointers: InstanceData is 25 floats, 100 bytes, so first = 3 starts at byte
// 300. The mesh's vertex array keeps the pointers of its last draw, so they are set again on each
// call.
void GlRenderer::drawMeshInstances(const Mesh& mesh, int first, int count) {
  const GlMesh* gm = GlMesh::get(mesh);
  if (!gm || count <= 0) return;
  glBindVertexArray(gm->vao);
  glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
  const auto base = static_cast<std::size_t>(first) * sizeof(InstanceData);
  for (GLuint i = 0; i < 4; ++i)
    glVertexAttribPointer(kInstanceAttrib + i, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<void*>(base + offsetof(InstanceData, model) + i * 4 * sizeof(float)));
  for (GLuint i = 0; i < 3; ++i)
    glVertexAttribPointer(kInstanceAttrib + 4 + i, 3, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<void*>(base + offsetof(InstanceData, normal) + i * 3 * sizeof(float)));
  glDrawElementsInstanced(GL_TRIANGLES, gm->indexCount, gm->indexType, nullptr, count);
  ++m_stats.drawCalls;
  // Three indices a triangle, times the instances: 36 indices drawn 10 times add 120.
  m_stats.triangles += gm->indexCount / 3 * count;
}

// Spans one quad per particle with the camera's right and up axes, so it faces the camera. For
// local simulation, toWorld moves the centre alone; the size is not scaled by it.
void GlRenderer::appendParticles(const ParticleSystem& ps, const Vec3& right, const Vec3& up) {
  const Mat4 toWorld = ps.simulationToWorld();
  const bool local = ps.main().simulationSpace == SimulationSpace::Local;
  const Color endColor = ps.lifetime().endColor;
  const float endSize = ps.lifetime().endSize;
  for (int i = 0, n = ps.particleCount(); i < n; ++i) {
    const Particle p = ps.particle(i);
    // A lifetime of zero or less counts as fully aged, which also avoids dividing by zero.
    const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    const Vec3 c = local ? Vec3(toWorld * Vec4(p.position, 1.0f)) : p.position;
    // endSize and endColor are factors reached at t = 1, not absolute values. Size 2 with endSize
    // 0.5 at t = 0.5 gives a factor of 0.75, so half is 0.75.
    const float half = p.size * (1.0f + (endSize - 1.0f) * t) * 0.5f;
    const Color col{p.color.r * (1 + (endColor.r - 1) * t), p.color.g * (1 + (endColor.g - 1) * t),
                    p.color.b * (1 + (endColor.b - 1) * t), p.color.a * (1 + (endColor.a - 1) * t)};
    EffectVertex v;
    pack(col, v.rgba);
    const Vec3 r = right * half, u = up * half;
    // Corners go around the quad, as the 0-1-2, 0-2-3 pattern of ensureQuadIndices requires.
    // Exactly four vertices a quad also keeps the size / 4 arithmetic in renderCamera right.
    const Vec3 corners[4] = {c - r - u, c - r + u, c + r + u, c + r - u};
    const float uv[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (int k = 0; k < 4; ++k) {
      v.x = corners[k].x;
      v.y = corners[k].y;
      v.z = corners[k].z;
      v.u = uv[k][0];
      v.v = uv[k][1];
      m_effectVertices.push_back(v);
    }
  }
  m_stats.particles += ps.particleCount();
}

// Adds one quad per segment, with the object's head as an extra last point, so n points give at
// most n quads. Width and colour are blended by the age at each end, the head having age 0.
void GlRenderer::appendTrail(const TrailRenderer& tr, const Vec3& cameraPos) {
  const int n = tr.pointCount();
  if (n == 0) return;
  const float now = tr.now();
  // The floor keeps the age division finite when time is 0.
  const float life = std::max(tr.time, 1e-4f);
  // The ribbon runs from the oldest point to the object itself.
  auto pointAt = [&](int i) { return i < n ? tr.point(i).position : tr.headPosition(); };
  auto ageAt = [&](int i) { return i < n ? std::clamp((now - tr.point(i).birth) / life, 0.0f, 1.0f) : 0.0f; };
  const int count = n + 1;
  for (int i = 0; i + 1 < count; ++i) {
    const Vec3 a = pointAt(i), b = pointAt(i + 1);
    const Vec3 dir = b - a;
    // Below a length of 1e-5 there is no usable direction for the cross product, so the segment
    // adds no quad.
    if (glm::dot(dir, dir) < 1e-10f) continue;
    Vec3 side[2];
    const Vec3 ends[2] = {a, b};
    const float ages[2] = {ageAt(i), ageAt(i + 1)};
    for (int k = 0; k < 2; ++k) {
      // Perpendicular to both the segment and the line of sight, which turns the ribbon's flat
      // side to the camera.
      const Vec3 s = math::normalize(glm::cross(dir, cameraPos - ends[k]));
      const float w = tr.startWidth + (tr.endWidth - tr.startWidth) * ages[k];
      side[k] = s * (w * 0.5f);
    }
    const Vec3 corners[4] = {a - side[0], a + side[0], b + side[1], b - side[1]};
    const float vs[4] = {-1, 1, 1, -1};
    for (int k = 0; k < 4; ++k) {
      // Corners 0 and 1 lie at a, corners 2 and 3 at b.
      const float age = k < 2 ? ages[0] : ages[1];
      EffectVertex v;
      pack(math::lerp(tr.startColor, tr.endColor, age), v.rgba);
      v.x = corners[k].x;
      v.y = corners[k].y;
      v.z = corners[k].z;
      v.u = 0;
      v.v = vs[k];
      m_effectVertices.push_back(v);
    }
  }
}

void GlRenderer::drawSky(RenderScene& rs, Camera& cam) {
  const RenderSettings& s = rs.settings;
  m_sky.use();
  m_sky.set("uInvViewProj", glm::inverse(cam.viewProjectionMatrix()));
  m_sky.set("uCameraPos", cam.transform().position());
  m_sky.set("uTop", Vec3(s.skyTopColor.r, s.skyTopColor.g, s.skyTopColor.b));
  m_sky.set("uHorizon", Vec3(s.skyHorizonColor.r, s.skyHorizonColor.g, s.skyHorizonColor.b));
  m_sky.set("uGround", Vec3(s.groundColor.r, s.groundColor.g, s.groundColor.b));
  const Light* sun = rs.sun();
  // Without a sun the colour is black, so the direction is just a valid placeholder for the
  // shader.
  m_sky.set("uSunDir", sun ? sun->direction() : Vec3(0, -1, 0));
  m_sky.set("uSunColor", sun ? Vec3(sun->color.r, sun->color.g, sun->color.b) * sun->intensity : Vec3(0.0f));
  glDisable(GL_CULL_FACE);
  // A fragment at depth 1 passes against a buffer cleared to 1 under LEQUAL but not under LESS.
  // LESS and depth writes are restored below for the passes that follow.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  // The core profile requires a bound vertex array even though these three vertices read no
  // attributes.
  glBindVertexArray(m_emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++m_stats.drawCalls;
  ++m_stats.triangles;
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

// Draws one camera from start to end: clear, cull, sort, build, upload, then three passes. It
// refills the shared vectors, so nothing in them outlives the call, while the stats add up over
// the frame's cameras.
void GlRenderer::renderCamera(RenderScene& rs, Camera& cam, int fbWidth, int fbHeight) {
  const ViewRect px = cam.pixelRect();
  // Screen rects are top-left based; GL's are bottom-left.
  const GLint x = static_cast<GLint>(std::lround(px.x)), w = static_cast<GLint>(std::lround(px.width));
  const GLint h = static_cast<GLint>(std::lround(px.height));
  // With a framebuffer 1080 high, a rect at y 0 and height 540 lands at GL y 1080 - 0 - 540 = 540,
  // the upper half.
  const GLint y = fbHeight - static_cast<GLint>(std::lround(px.y)) - h;
  if (w <= 0 || h <= 0) return;
  (void)fbWidth;
  glViewport(x, y, w, h);
  glScissor(x, y, w, h);
  // The depth mask also gates glClear, so it must be on before the depth buffer is cleared.
  glDepthMask(GL_TRUE);
  switch (cam.clearFlags) {
    case CameraClearFlags::SolidColor:
      glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, cam.backgroundColor.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    // Skybox leaves colour to drawSky after the opaque pass; DepthOnly keeps the colours already
    // there, so an overlay camera draws on top of them.
    case CameraClearFlags::Skybox:
    case CameraClearFlags::DepthOnly:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Nothing:
      break;
  }

  // Cull and sort.
  auto t = Clock::now();
  m_visible.clear();
  rs.cull(cam, m_visible);
  m_stats.visibleRenderers += static_cast<int>(m_visible.size());
  m_opaque.clear();
  m_blend.clear();
  const Vec3 camPos = cam.transform().position();
  for (int i = 0, n = static_cast<int>(m_visible.size()); i < n; ++i) {
    Renderer* r = m_visible[static_cast<size_t>(i)];
    const Material& m = r->activeMaterial();
    auto* mr = dynamic_cast<MeshRenderer*>(r);
    // Particles and trails go to the blend list whatever their blend mode; the opaque path handles
    // meshes alone.
    if (mr && m.blendMode == BlendMode::Opaque) {
      const Mesh* mesh = mr->mesh().get();
      m_opaque.push_back({m.id(), mesh->id(), i, &m, mesh, mr});
    } else {
      // The squared distance sorts the same as the distance and saves the root.
      const Vec3 d = r->lastBounds().center - camPos;
      m_blend.push_back({r, m.renderQueue, glm::dot(d, d), i});
    }
  }
  // Full keys, so the order never depends on where the sort's pivots fall (nor on addresses).
  std::sort(m_opaque.begin(), m_opaque.end(), [](const OpaqueItem& a, const OpaqueItem& b) {
    if (a.materialId != b.materialId) return a.materialId < b.materialId;
    if (a.meshId != b.meshId) return a.meshId < b.meshId;
    return a.order < b.order;
  });
  std::sort(m_blend.begin(), m_blend.end(), [](const BlendItem& a, const BlendItem& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    // Farther items first, because blending needs what lies behind to be in the framebuffer
    // already.
    if (a.distance != b.distance) return a.distance > b.distance;
    return a.order < b.order;
  });
  m_stats.cullMs += msSince(t);

  // Instance and effect buffers for the whole camera, uploaded once each.
  t = Clock::now();
  m_instances.clear();
  m_batches.clear();
  for (const OpaqueItem& it : m_opaque) {
    // The sort made equal pairs neighbours, so comparing with the last batch is enough. Items (A,
    // X), (A, X), (A, Y) give one batch with first 0 and count 2, then one with first 2 and count
    // 1.
    if (m_batches.empty() || m_batches.back().material != it.material || m_batches.back().mesh != it.mesh)
      m_batches.push_back({it.material, it.mesh, static_cast<int>(m_instances.size()), 0});
    appendInstance(it.renderer->transform().localToWorldMatrix());
    ++m_batches.back().count;
  }
  m_effectVertices.clear();
  const Vec3 right = cam.transform().right(), up = cam.transform().up();
  for (BlendItem& b : m_blend) {
    if (auto* mr = dynamic_cast<MeshRenderer*>(b.renderer)) {
      // Blended meshes follow the opaque ones in the same instance buffer. They are not merged
      // into batches, since each must keep its place in the back-to-front order.
      b.first = static_cast<int>(m_instances.size());
      b.count = 1;
      appendInstance(mr->transform().localToWorldMatrix());
    } else {
      b.first = static_cast<int>(m_effectVertices.size() / 4);
      if (auto* ps = dynamic_cast<ParticleSystem*>(b.renderer))
        appendParticles(*ps, right, up);
      else if (auto* tr = dynamic_cast<TrailRenderer*>(b.renderer))
        appendTrail(*tr, camPos);
      // Counted in quads: 40 vertices before and 64 after give first 10 and count 6. A renderer
      // that added nothing gets 0 and is skipped when drawing.
      b.count = static_cast<int>(m_effectVertices.size() / 4) - b.first;
    }
  }
  m_stats.buildMs += msSince(t);

  t = Clock::now();
  const size_t instBytes = m_instances.size() * sizeof(InstanceData);
  if (instBytes) {
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
    // At least doubles when it grows: from 1000 bytes, a need of 1500 gives 2000 and a need of
    // 2500 gives 2500.
    if (instBytes > m_instanceCapacity) m_instanceCapacity = std::max(instBytes, m_instanceCapacity * 2);
    // Orphan the old storage so the driver need not wait for the previous camera's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_instanceCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instBytes), m_instances.data());
  }
  if (!m_effectVertices.empty()) {
    // The index buffer must cover the highest quad drawn below, so it grows before the effect
    // draws.
    ensureQuadIndices(static_cast<int>(m_effectVertices.size() / 4));
    glBindBuffer(GL_ARRAY_BUFFER, m_effectVbo);
    const size_t bytes = m_effectVertices.size() * sizeof(EffectVertex);
    if (bytes > m_effectCapacity) m_effectCapacity = std::max(bytes, m_effectCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_effectCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), m_effectVertices.data());
  }

  const Mat4 viewProj = cam.viewProjectionMatrix();
  const Light* sun = rs.sun();
  const RenderSettings& s = rs.settings;

  // 1. Opaque.
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  setFrameUniforms(m_mesh, rs, cam, viewProj);
  m_mesh.set("uSunDir", sun ? sun->direction() : Vec3(0, -1, 0));
  m_mesh.set("uSunColor", sun ? Vec3(sun->color.r, sun->color.g, sun->color.b) * sun->intensity : Vec3(0.0f));
  m_mesh.set("uAmbient", Vec3(s.ambientLight.r, s.ambientLight.g, s.ambientLight.b));
  for (const Batch& b : m_batches) {
    setMaterialUniforms(m_mesh, *b.material, true);
    drawMeshInstances(*b.mesh, b.first, b.count);
  }

  // 2. Sky behind everything opaque.
  if (cam.clearFlags == CameraClearFlags::Skybox) drawSky(rs, cam);

  // 3. Transparent and additive, back to front.
  if (!m_blend.empty()) {
    glEnable(GL_BLEND);
    // With writes off, a transparent surface does not hide others behind it; the depth test still
    // hides it behind opaque ones.
    glDepthMask(GL_FALSE);
    setFrameUniforms(m_effect, rs, cam, viewProj);
    GlProgram* current = nullptr;
    for (const BlendItem& b : m_blend) {
      const Material& m = b.renderer->activeMaterial();
      if (m.blendMode == BlendMode::Additive)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      else
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      if (auto* mr = dynamic_cast<MeshRenderer*>(b.renderer)) {
        if (current != &m_mesh) {
          // The camera, sun and ambient uniforms set for the opaque pass are stored in the
          // program, so switching back needs no more than use().
          m_mesh.use();
          current = &m_mesh;
        }
        setMaterialUniforms(m_mesh, m, true);
        drawMeshInstances(*mr->mesh(), b.first, 1);
      } else if (b.count > 0) {
        if (current != &m_effect) {
          m_effect.use();
          current = &m_effect;
        }
        setMaterialUniforms(m_effect, m, false);
        // Must follow setMaterialUniforms, which may just have enabled culling; effect quads are
        // drawn from both sides.
        glDisable(GL_CULL_FACE);
        glBindVertexArray(m_effectVao);
        // Six 32-bit indices a quad make 24 bytes, so first = 10 starts at byte 240.
        glDrawElements(GL_TRIANGLES, b.count * 6, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::size_t>(b.first) * 6 * sizeof(std::uint32_t)));
        ++m_stats.drawCalls;
        m_stats.triangles += b.count * 2;
      }
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  // CPU time spent uploading and issuing calls; the GPU may still be working on them.
  m_stats.submitMs += msSince(t);
}

}  // namespace eng::window
