#include "engine/render/render_scene.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"

namespace eng {

RenderScene::RenderScene(World& world) : m_world(world) {}
RenderScene::~RenderScene() {
  for (Renderer* r : m_renderers) r->m_slot = -1;
}

void RenderScene::addCamera(Camera* c) {
  if (std::find(m_cameras.begin(), m_cameras.end(), c) == m_cameras.end()) m_cameras.push_back(c);
  m_camerasDirty = true;
}

void RenderScene::removeCamera(Camera* c) {
  m_cameras.erase(std::remove(m_cameras.begin(), m_cameras.end(), c), m_cameras.end());
}

const std::vector<Camera*>& RenderScene::cameras() {
  // Depth is a public field that content may change at any time: keep the order fresh. An
  // insertion sort is stable, allocates nothing and is cheapest for a handful of cameras.
  for (size_t i = 1; i < m_cameras.size(); ++i)
    for (size_t j = i; j > 0 && m_cameras[j]->depth < m_cameras[j - 1]->depth; --j)
      std::swap(m_cameras[j], m_cameras[j - 1]);
  m_camerasDirty = false;
  return m_cameras;
}

void RenderScene::addLight(Light* l) {
  if (std::find(m_lights.begin(), m_lights.end(), l) == m_lights.end()) m_lights.push_back(l);
}

void RenderScene::removeLight(Light* l) {
  m_lights.erase(std::remove(m_lights.begin(), m_lights.end(), l), m_lights.end());
}

Light* RenderScene::sun() const {
  Light* best = nullptr;
  for (Light* l : m_lights)
    if (!best || l->intensity > best->intensity) best = l;
  return best;
}

void RenderScene::addRenderer(Renderer* r) {
  if (r->m_slot >= 0) return;
  r->m_slot = static_cast<int>(m_renderers.size());
  r->m_boundsKnown = false;
  m_renderers.push_back(r);
}

void RenderScene::removeRenderer(Renderer* r) {
  if (r->m_slot < 0) return;
  const auto slot = static_cast<size_t>(r->m_slot);
  m_renderers[slot] = m_renderers.back();
  m_renderers[slot]->m_slot = static_cast<int>(slot);
  m_renderers.pop_back();
  r->m_slot = -1;
  if (r->m_visible) {
    // Disabled or hidden while seen: it is no longer visible, and says so at the next pass.
    r->m_visible = false;
    m_pendingInvisible.emplace_back(r);
  }
}

void RenderScene::refreshBounds() {
  for (Renderer* r : m_renderers) {
    if (r->m_boundsKnown && r->hasStaticBounds()) continue;
    r->m_bounds = r->worldBounds();
    r->m_boundsKnown = true;
  }
}

void RenderScene::cull(const Camera& cam, std::vector<Renderer*>& out) {
  const Frustum f = cam.frustum();
  const std::uint32_t mask = cam.cullingMask;
  for (Renderer* r : m_renderers) {
    if (!(mask & layers::mask(r->gameObject().layer() & 31)) || !r->hasGeometry()) continue;
    ++m_tests;
    if (f.intersects(r->m_bounds)) out.push_back(r);
  }
}

void RenderScene::sendEdge(Renderer& r, bool visible) {
  // Callbacks may add components (a rigid body on first sight) or hide the object: walk by
  // index over the components that existed when the edge happened.
  GameObject& go = r.gameObject();
  const size_t n = go.components().size();
  for (size_t i = 0; i < n && i < go.components().size(); ++i) {
    Component* c = go.components()[i].get();
    if (!c->alive()) continue;
    if (visible)
      c->onBecameVisible();
    else
      c->onBecameInvisible();
  }
}

void RenderScene::fixedStep(float /*dt*/) {
  const std::int64_t step = m_world.time().fixedTicks;
  for (Camera* cam : cameras()) {
    // A camera that missed a step (disabled, or just made) starts again from where it is.
    Camera::StepPoses& s = cam->stepPoses;
    const Transform& t = cam->transform();
    const bool continues = s.step == step - 1;
    s.previousPosition = continues ? s.position : t.position();
    s.previousRotation = continues ? s.rotation : t.rotation();
    s.position = t.position();
    s.rotation = t.rotation();
    s.step = step;
  }
}

void RenderScene::afterLateUpdate() {
  // Renderers switched off since the last pass.
  for (size_t i = 0; i < m_pendingInvisible.size(); ++i)
    if (Renderer* r = m_pendingInvisible[i].get()) sendEdge(*r, false);
  m_pendingInvisible.clear();

  const std::vector<Camera*>& cams = cameras();
  m_frusta.clear();
  m_masks.clear();
  for (Camera* c : cams) {
    m_frusta.push_back(c->frustum());
    m_masks.push_back(c->cullingMask);
  }
  refreshBounds();

  // Decide every renderer first, then tell them: a callback may enable or disable renderers,
  // which reorders the list being walked.
  m_edges.clear();
  const size_t nc = m_frusta.size();
  for (Renderer* r : m_renderers) {
    bool seen = false;
    if (r->hasGeometry()) {
      const std::uint32_t bit = layers::mask(r->gameObject().layer() & 31);
      for (size_t k = 0; k < nc && !seen; ++k) {
        if (!(m_masks[k] & bit)) continue;
        ++m_tests;
        seen = m_frusta[k].intersects(r->m_bounds);
      }
    }
    if (seen != r->m_visible) {
      r->m_visible = seen;
      m_edges.push_back({Ref<Renderer>(r), seen});
    }
  }
  for (size_t i = 0; i < m_edges.size(); ++i)
    if (Renderer* r = m_edges[i].renderer.get()) sendEdge(*r, m_edges[i].visible);
  m_edges.clear();
}

}  // namespace eng
