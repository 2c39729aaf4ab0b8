#include "engine/render/render_scene.h"

#include <algorithm>
#include <bit>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"

namespace eng {

RenderScene::RenderScene(World& world) : m_world(world) {}
RenderScene::~RenderScene() {
  for (Renderer* r : m_renderers) {
    r->m_scene = nullptr;
    r->m_slot = r->m_leaf = r->m_listIndex = -1;
    r->m_queued = false;
  }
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
  r->m_scene = this;
  r->m_slot = static_cast<int>(m_renderers.size());
  r->m_boundsKnown = false;
  r->m_addedPass = m_passes;
  m_renderers.push_back(r);
  m_peak = std::max(m_peak, m_renderers.size());
  placeAgain(r);
  if (m_followAll || listens(r->gameObject())) joinListening(*r, false);
}

void RenderScene::removeRenderer(Renderer* r) {
  if (r->m_slot < 0) return;
  // Seen at the last pass: told it no longer is at the next one. Worked out before the renderer
  // leaves the lists that say how the last pass saw it.
  const bool wasVisible = visibleAtLastPass(*r);
  const auto slot = static_cast<size_t>(r->m_slot);
  m_renderers[slot] = m_renderers.back();
  m_renderers[slot]->m_slot = static_cast<int>(slot);
  m_renderers.pop_back();
  r->m_slot = -1;
  r->m_scene = nullptr;
  leaveTree(*r);
  listRemove(*r);
  leaveListening(*r);
  if (r->m_queued) {
    m_queue.erase(std::find(m_queue.begin(), m_queue.end(), r));
    r->m_queued = false;
  }
  r->m_visible = false;
  if (wasVisible) m_pendingInvisible.emplace_back(r);
}

bool RenderScene::listens(const GameObject& go) {
  if (!(go.componentOverrides() & detail::kVisibility)) return false;  // never had a listener
  for (const auto& c : go.components())
    if ((c->overrides() & detail::kVisibility) && c->alive()) return true;
  return false;
}

void RenderScene::joinListening(Renderer& r, bool visible) {
  r.m_visible = visible;
  r.m_listenVersion = r.gameObject().componentsVersion();
  if (r.m_listenIndex >= 0) return;
  r.m_listenIndex = static_cast<int>(m_listening.size());
  m_listening.push_back(&r);
}

void RenderScene::leaveListening(Renderer& r) {
  if (r.m_listenIndex < 0) return;
  const auto i = static_cast<size_t>(r.m_listenIndex);
  m_listening[i] = m_listening.back();
  m_listening[i]->m_listenIndex = static_cast<int>(i);
  m_listening.pop_back();
  r.m_listenIndex = -1;
}

void RenderScene::followEveryRenderer(bool on) {
  m_followAll = on;
  if (on)
    for (Renderer* r : m_renderers)
      if (r->m_listenIndex < 0) joinListening(*r, visibleAtLastPass(*r));
}

void RenderScene::onComponentAttached(Component& c) {
  if (!(c.overrides() & detail::kVisibility)) return;
  // A listener on an object whose renderers are already on: they are followed from now on,
  // starting from what the last pass saw of them, so no edge is sent for what has not changed.
  GameObject& go = c.gameObject();
  for (const auto& other : go.components())
    if (auto* r = dynamic_cast<Renderer*>(other.get()); r && r->m_scene == this && r->m_listenIndex < 0)
      joinListening(*r, visibleAtLastPass(*r));
}

bool RenderScene::inView(const Renderer& r, const Bounds& box) const {
  const std::uint32_t layer = layers::mask(r.gameObject().layer() & 31);
  for (size_t k = 0; k < m_frusta.size(); ++k)
    if ((m_masks[k] & layer) && m_frusta[k].intersects(box)) return true;
  return false;
}

bool RenderScene::seenNow(const Renderer& r, Bounds& box) const {
  // As the tree walk and the list tests see it: the tree and the waiting list hold static boxes
  // with geometry; a renderer on neither list has none (or is not placed yet).
  if (r.m_leaf >= 0 || (r.m_listIndex >= 0 && r.m_waiting)) {
    box = r.m_bounds;
    return inView(r, box);
  }
  if (r.m_listIndex < 0) return false;
  box = r.m_boundsKnown && r.m_staticBounds ? r.m_bounds : r.worldBounds();
  return inView(r, box) && r.hasGeometry();
}

bool RenderScene::visibleAtLastPass(const Renderer& r) const {
  if (r.m_listenIndex >= 0) return r.m_visible;
  if (r.m_scene != this || r.m_addedPass == m_passes) return false;  // off, or switched on since
  Bounds box;
  return seenNow(r, box);
}

void RenderScene::placeAgain(Renderer* r) {
  if (r->m_slot < 0 || r->m_queued) return;
  r->m_queued = true;
  m_queue.push_back(r);
}

void RenderScene::listAdd(std::vector<Renderer*>& list, Renderer& r) {
  m_movingPacked = false;
  r.m_listIndex = static_cast<int>(list.size());
  r.m_waiting = &list == &m_waiting;
  list.push_back(&r);
}

void RenderScene::listRemove(Renderer& r) {
  if (r.m_listIndex < 0) return;
  m_movingPacked = false;
  std::vector<Renderer*>& list = r.m_waiting ? m_waiting : m_moving;
  const auto i = static_cast<size_t>(r.m_listIndex);
  list[i] = list.back();
  list[i]->m_listIndex = static_cast<int>(i);
  list.pop_back();
  r.m_listIndex = -1;
}

void RenderScene::leaveTree(Renderer& r) {
  if (r.m_leaf < 0) return;
  m_tree.remove(r.m_leaf);
  r.m_leaf = -1;
}

void RenderScene::place(Renderer& r) {
  r.m_queued = false;
  m_movingPacked = false;
  if (!r.m_staticBounds) {
    leaveTree(r);
    if (r.m_listIndex < 0 || r.m_waiting) {
      listRemove(r);
      listAdd(m_moving, r);
    }
    return;
  }
  if (!r.m_boundsKnown) {
    r.m_bounds = r.worldBounds();
    r.m_boundsKnown = true;
  }
  if (!r.hasGeometry()) {
    // Never seen until its mesh changes, which places it again.
    leaveTree(r);
    listRemove(r);
    return;
  }
  if (r.m_leaf >= 0) {
    const Bounds& b = m_tree.entry(r.m_leaf).bounds;
    if (b.center == r.m_bounds.center && b.extents == r.m_bounds.extents) return;  // still where the tree has it
    leaveTree(r);
  }
  // A box the tree cannot hold (not finite) stays on the moving list, keeping its bounds.
  std::vector<Renderer*>& list = CullTree::accepts(r.m_bounds) ? m_waiting : m_moving;
  if (r.m_listIndex >= 0 && r.m_waiting == (&list == &m_waiting)) return;
  listRemove(r);
  listAdd(list, r);
}

void RenderScene::rebuildTree() {
  m_treeScratch.clear();
  for (int i = 0; i < m_tree.size(); ++i)
    if (m_tree.entry(i).renderer) m_treeScratch.push_back(m_tree.entry(i));
  for (Renderer* r : m_waiting) {
    m_treeScratch.push_back({r->m_bounds, r});
    r->m_listIndex = -1;
  }
  m_waiting.clear();
  m_tree.build(m_treeScratch);
  for (int i = 0; i < m_tree.size(); ++i) m_tree.entry(i).renderer->m_leaf = i;
}

void RenderScene::keepRoom() {
  // The lists grow while a level loads, not in the frame a gate or a car switches a renderer
  // on: each keeps room for half as many again as the most renderers the scene has held.
  const size_t want = m_peak + m_peak / 2 + 16;
  auto room = [want](auto& v) {
    if (v.capacity() < want) v.reserve(want + want / 3);
  };
  room(m_renderers);
  room(m_moving);
  room(m_waiting);
  room(m_queue);
  room(m_edges);
  room(m_pendingInvisible);
  room(m_listening);
  room(m_treeScratch);
  if (m_movingBlocks.capacity() < want / BoxBlock::kLanes + 1) m_movingBlocks.reserve(want / 2 + 1);
}

void RenderScene::placeQueued() {
  keepRoom();
  for (Renderer* r : m_queue) place(*r);
  m_queue.clear();
  // Static renderers switched on since the tree was built are tested one by one; rebuild once
  // they are an eighth of it (at once when a level has just loaded), or once most of it is gone.
  const auto live = static_cast<size_t>(m_tree.liveCount());
  if ((!m_waiting.empty() && m_waiting.size() * 8 > live) || static_cast<size_t>(m_tree.removedCount()) > live + 64)
    rebuildTree();
}

void RenderScene::refreshBounds() {
  placeQueued();
  // Their boxes go straight into the blocks the frustum tests read.
  m_movingBlocks.resize((m_moving.size() + BoxBlock::kLanes - 1) / BoxBlock::kLanes);
  for (size_t i = 0; i < m_moving.size(); ++i) {
    Renderer* r = m_moving[i];
    if (!r->m_boundsKnown || !r->m_staticBounds) {
      r->m_bounds = r->worldBounds();
      r->m_boundsKnown = true;
    }
    m_movingBlocks[i / BoxBlock::kLanes].set(static_cast<int>(i % BoxBlock::kLanes), r->m_bounds);
  }
  m_movingPacked = true;
  m_boundsFresh = true;
}

void RenderScene::packMoving() {
  m_movingBlocks.resize((m_moving.size() + BoxBlock::kLanes - 1) / BoxBlock::kLanes);
  for (size_t i = 0; i < m_moving.size(); ++i)
    m_movingBlocks[i / BoxBlock::kLanes].set(static_cast<int>(i % BoxBlock::kLanes), m_moving[i]->m_bounds);
  m_movingPacked = true;
}

void RenderScene::markSeen(const Frustum& f, std::uint32_t mask, std::uint64_t round) {
  auto layerSeen = [mask](const Renderer& r) { return (mask & layers::mask(r.gameObject().layer() & 31)) != 0; };
  const FrustumLanes lanes(f);
  // Static renderers in the tree or waiting for it all have geometry (place() keeps the others out).
  m_tests += static_cast<std::uint64_t>(m_tree.query(f, lanes, [&](const CullTree::Entry& e) {
    Renderer& r = *e.renderer;
    if (layerSeen(r)) r.m_seen = round;
  }));
  for (Renderer* r : m_waiting) {
    if (r->m_seen == round || !layerSeen(*r)) continue;
    ++m_tests;
    if (f.intersects(r->m_bounds)) r->m_seen = round;
  }
  // The moving ones four at a time, from the boxes of this pass; a block none of whose renderers
  // could be stamped (seen already, or on layers the camera leaves out) is not tested.
  if (!m_movingPacked) packMoving();
  for (size_t b = 0; b < m_movingBlocks.size(); ++b) {
    const size_t first = b * BoxBlock::kLanes, end = std::min(first + BoxBlock::kLanes, m_moving.size());
    unsigned wanted = 0;
    for (size_t i = first; i < end; ++i)
      if (m_moving[i]->m_seen != round && layerSeen(*m_moving[i])) wanted |= 1u << (i - first);
    if (wanted == 0) continue;
    m_tests += static_cast<std::uint64_t>(std::popcount(wanted));
    for (unsigned kept = lanes.intersects(m_movingBlocks[b], Frustum::kAllPlanes) & wanted; kept != 0;
         kept &= kept - 1) {
      Renderer& r = *m_moving[first + static_cast<size_t>(std::countr_zero(kept))];
      if (r.hasGeometry()) r.m_seen = round;
    }
  }
}

void RenderScene::cull(const Camera& cam, std::vector<Renderer*>& out) {
  // The visibility pass leaves the bounds of moving renderers nobody listens to: the first cull
  // after it works them out (the window does so for all its cameras at the start of a frame).
  if (!m_boundsFresh || !m_queue.empty()) refreshBounds();
  const std::uint64_t round = ++m_round;
  markSeen(cam.frustum(), cam.cullingMask, round);
  // In the order of the renderer list, as a test of every renderer would give them.
  for (Renderer* r : m_renderers)
    if (r->m_seen == round) out.push_back(r);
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
  placeQueued();
  ++m_passes;
  m_boundsFresh = false;

  // Only renderers whose object listens are tested. Decide them all first, then tell them: a
  // callback may enable or disable renderers, which reorders the lists.
  m_edges.clear();
  for (size_t i = 0; i < m_listening.size();) {
    Renderer& r = *m_listening[i];
    const GameObject& go = r.gameObject();
    if (go.componentsVersion() != r.m_listenVersion) {
      r.m_listenVersion = go.componentsVersion();
      if (!m_followAll && !listens(go)) {
        leaveListening(r);  // the last one to move into slot i is looked at next
        continue;
      }
    }
    ++i;
    m_tests += m_frusta.size();
    Bounds box;
    const bool seen = seenNow(r, box);
    if (r.m_listIndex >= 0 && !r.m_waiting && r.m_leaf < 0) {
      r.m_bounds = box;  // the same box the draw pass would work out
      r.m_boundsKnown = true;
    }
    if (seen != r.m_visible) {
      r.m_visible = seen;
      m_edges.push_back({Ref<Renderer>(&r), r.m_slot, seen});
    }
  }
  // In the order of the renderer list, as a test of every renderer would send them (an
  // insertion sort: a handful of edges, nothing allocated).
  for (size_t i = 1; i < m_edges.size(); ++i)
    for (size_t j = i; j > 0 && m_edges[j].slot < m_edges[j - 1].slot; --j) std::swap(m_edges[j], m_edges[j - 1]);
  for (size_t i = 0; i < m_edges.size(); ++i)
    if (Renderer* r = m_edges[i].renderer.get()) sendEdge(*r, m_edges[i].visible);
  m_edges.clear();
}

}  // namespace eng
