// RenderScene: the world's drawable state (cameras, the sun, renderers, sky and fog) and the
// visibility of renderers to cameras. One per World: RenderScene::of(world).
//
// Visibility runs in the world's afterLateUpdate (frame step 10), headless and windowed alike:
// every enabled renderer's world bounds are tested against the frustum of every enabled camera
// whose culling mask holds the renderer's layer. A renderer that starts to be seen sends
// onBecameVisible to every component of its object; one that stops being seen by all cameras
// (or is disabled, or its object hidden) sends onBecameInvisible. Each edge is sent once.
//
// The cost is one tight loop over enabled renderers with no allocation: static mesh renderers
// keep their bounds, the rest recompute them from their transform.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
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
  void refreshBounds();  // world bounds of every moving renderer

  // Visibility pass (the world calls it; tests may call it to check without a frame).
  void fixedStep(float dt) override;  // records every enabled camera's step poses
  void afterLateUpdate() override;
  std::uint64_t visibilityTests() const { return m_tests; }  // frustum tests made so far

 private:
  void sendEdge(Renderer& r, bool visible);

  World& m_world;
  std::vector<Camera*> m_cameras;
  bool m_camerasDirty = false;
  std::vector<Light*> m_lights;
  std::vector<Renderer*> m_renderers;
  std::vector<Ref<Renderer>> m_pendingInvisible;  // disabled while visible: told at the next pass
  struct Edge {
    Ref<Renderer> renderer;
    bool visible;
  };
  std::vector<Edge> m_edges;
  std::vector<Frustum> m_frusta;
  std::vector<std::uint32_t> m_masks;
  std::uint64_t m_tests = 0;
};

}  // namespace eng
