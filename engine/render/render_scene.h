// RenderScene: the world's drawable state (cameras, the sun, renderers, sky and fog) and the
// visibility of renderers to cameras. One per World: RenderScene::of(world).
//
// Visibility runs in the world's afterLateUpdate (frame step 10), headless and windowed alike.
// Only renderers whose object listens are followed: some live component of the object (enabled
// or not: each edge goes to every live component) overrides onBecameVisible or
// onBecameInvisible (detail::kVisibility). For each of them the pass tests its world bounds
// against the frustum of every enabled camera whose culling mask holds its layer. One that
// starts to be seen sends onBecameVisible to every component of its object; one that stops
// being seen by all cameras (or is disabled, or its object hidden) sends onBecameInvisible.
// Each edge is sent once, and edges are sent in the order of the renderer list: exactly those a
// test of every renderer would send (followEveryRenderer() makes the pass do that, as the
// reference the tests check against). A listener attached to an object whose renderer is on
// takes over from what the last pass saw of it, so what has not changed sends nothing; the
// pass notices a listener's destruction through the object's componentsVersion().
//
// Renderers nobody listens to cost the pass nothing. Their isVisible() is worked out when asked
// (their box now against the last pass's cameras), and so is whether one switched off was seen,
// which queues its onBecameInvisible for the next pass as for a listened one.
//
// Static renderers (MeshRenderer::setStatic) keep the bounds they had when switched on and go
// into a tree of static boxes (cull_tree.h), built at the first pass after a level loads and
// again when enough static renderers have come or gone; until then a new one is tested on its
// own. The draw path (cull, one camera at a time) walks that tree and tests the others four at
// a time, skipped when the camera's mask leaves out all four layers; it first works out the
// bounds of every moving renderer the pass did not (refreshBounds, once after each pass: a mesh
// renderer works its box out again only when its transform's world matrix was, see
// Transform::worldVersion). What is drawn is exactly what testing every renderer against the
// camera would give, in the order of the renderer list. Neither allocates once the lists have
// grown: they keep room for more renderers than the scene has held.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/cull_tree.h"
#include "engine/render/geometry.h"

namespace eng {

class Camera;
class Light;
class Renderer;

// Sky, ambient light and fog (Unity's lighting window, in one struct).
struct RenderSettings {
  Color skyTopColor{0.23f, 0.45f, 0.82f, 1.0f};
  Color skyHorizonColor{0.72f, 0.83f, 0.93f, 1.0f};
  Color groundColor{0.42f, 0.45f, 0.40f, 1.0f};   // the sky dome below the horizon
  Color ambientLight{0.34f, 0.36f, 0.42f, 1.0f};  // added to the sun on every lit surface
  bool fog = true;
  Color fogColor{0.72f, 0.83f, 0.93f, 1.0f};
  float fogStartDistance = 300.0f;  // linear fog, world units from the camera
  float fogEndDistance = 1500.0f;
};

// What the last drawn frame cost (filled by the window's renderer; zero headless).
struct FrameStats {
  int drawCalls = 0;
  int triangles = 0;
  int visibleRenderers = 0;  // after frustum culling, summed over cameras
  int particles = 0;
  double cullMs = 0;    // CPU time: culling and sorting
  double buildMs = 0;   // CPU time: instance, particle and trail buffers
  double submitMs = 0;  // CPU time: GL calls
  double frameMs = 0;   // the whole frame: tick, render, present
  double tickMs = 0;    // world.tick
};

class RenderScene : public Subsystem {
 public:
  static constexpr SubsystemOrder kFrameOrder = SubsystemOrder::Visibility;
  explicit RenderScene(World& world);
  ~RenderScene() override;
  static RenderScene& of(World& w) { return w.subsystem<RenderScene>(); }

  RenderSettings settings;
  FrameStats stats;

  // Registries, kept by the components themselves (onEnable / onDisable).
  void addCamera(Camera* c);
  void removeCamera(Camera* c);
  void addLight(Light* l);
  void removeLight(Light* l);
  void addRenderer(Renderer* r);
  void removeRenderer(Renderer* r);

  const std::vector<Camera*>& cameras();                                   // enabled, sorted by depth (stable)
  Light* sun() const;                                                      // the brightest enabled light, or nullptr
  const std::vector<Renderer*>& renderers() const { return m_renderers; }  // enabled ones

  // Renderers seen by one camera (frustum and culling mask), appended to out.
  void cull(const Camera& cam, std::vector<Renderer*>& out);
  // World bounds of every moving renderer, and static ones placed in the tree or its waiting list.
  // cull() does it when the bounds are older than the last visibility pass.
  void refreshBounds();
  void placeAgain(Renderer* r);  // its bounds or static flag changed: placed again at the next pass

  // Visibility pass (the world calls it; tests may call it to check without a frame).
  void fixedStep(float dt) override;  // records every enabled camera's step poses
  void afterLateUpdate() override;
  void onComponentAttached(Component& c) override;  // a listener may have come to a renderer's object
  // What Renderer::isVisible() answers: seen by some camera of the last pass.
  bool visibleAtLastPass(const Renderer& r) const;
  // Follows every renderer as if its object listened (what the pass did before it followed only
  // listeners): the reference the listener-only pass is checked against.
  void followEveryRenderer(bool on);
  int listeningRenderers() const { return static_cast<int>(m_listening.size()); }  // followed by the pass
  std::uint64_t visibilityTests() const { return m_tests; }  // box tests made so far (renderers and tree regions)
  int staticTreeSize() const { return m_tree.liveCount(); }  // static renderers culled through the tree

 private:
  void sendEdge(Renderer& r, bool visible);
  static bool listens(const GameObject& go);  // a live component overrides onBecameVisible / onBecameInvisible
  void joinListening(Renderer& r, bool visible);
  void leaveListening(Renderer& r);
  bool inView(const Renderer& r, const Bounds& box) const;  // by some camera of the pass, culling mask permitting
  bool seenNow(const Renderer& r, Bounds& box) const;       // the box the pass tests, and whether it is seen
  void placeQueued();
  void place(Renderer& r);
  void listAdd(std::vector<Renderer*>& list, Renderer& r);
  void listRemove(Renderer& r);
  void leaveTree(Renderer& r);
  void rebuildTree();
  void keepRoom();
  // Stamps every renderer the frustum sees (culling mask and geometry permitting) with `round`.
  void markSeen(const Frustum& f, std::uint32_t mask, std::uint64_t round);
  void packMoving();  // the moving list's boxes into m_movingBlocks, in list order

  World& m_world;
  std::vector<Camera*> m_cameras;
  bool m_camerasDirty = false;
  std::vector<Light*> m_lights;
  std::vector<Renderer*> m_renderers;
  std::vector<Renderer*> m_moving;       // not static: bounds recomputed and tested every pass
  std::vector<BoxBlock> m_movingBlocks;  // their boxes, four to a block, while m_movingPacked
  bool m_movingPacked = false;
  std::vector<Renderer*> m_waiting;  // static, not in the tree yet: tested one by one
  std::vector<Renderer*> m_queue;    // switched on or changed since the last pass
  CullTree m_tree;
  std::vector<CullTree::Entry> m_treeScratch;
  std::uint64_t m_round = 0;
  size_t m_peak = 0;                              // the most renderers registered at once
  std::vector<Ref<Renderer>> m_pendingInvisible;  // disabled while visible: told at the next pass
  std::vector<Renderer*> m_listening;             // enabled, and a component of the object listens
  std::uint64_t m_passes = 0;                     // visibility passes made
  bool m_boundsFresh = false;                     // refreshBounds ran since the last pass
  bool m_followAll = false;
  struct Edge {
    Ref<Renderer> renderer;
    int slot;  // in m_renderers when decided
    bool visible;
  };
  std::vector<Edge> m_edges;
  std::vector<Frustum> m_frusta;
  std::vector<std::uint32_t> m_masks;
  std::uint64_t m_tests = 0;
};

}  // namespace eng
