// Renderer: the base of every component that draws (meshes, particles, trails). It has world
// bounds, a material, and takes part in visibility: onBecameVisible / onBecameInvisible go to
// every component of its object when the first camera starts to see it and when the last
// stops (see render_scene.h). A disabled or inactive renderer is never visible.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/render/geometry.h"
#include "engine/render/material.h"

namespace eng {

class RenderScene;

class Renderer : public Component {
 public:
  Renderer();
  ~Renderer() override;

  // Materials (see material.h for shared versus own instances).
  const MaterialPtr& sharedMaterial() const { return m_shared; }
  void setSharedMaterial(MaterialPtr m);
  Material& material();                    // the object's own instance, made on first call
  const Material& activeMaterial() const;  // what is drawn: the instance if any, else the shared one
  MaterialPtr activeMaterialPtr() const;

  virtual Bounds worldBounds() const = 0;  // box in world space around what is drawn
  virtual bool hasGeometry() const = 0;    // false: nothing to draw (no mesh, no live particles)
  // Static renderers have their bounds (and whether they have geometry) worked out once, when
  // switched on or told they moved or changed mesh, and are culled through the scene's tree of
  // static boxes; the others are worked out and tested every pass.
  bool hasStaticBounds() const { return m_staticBounds; }
  // Seen by some enabled camera at the last visibility pass. Only renderers whose object listens
  // (a component overrides onBecameVisible / onBecameInvisible) are followed by the pass; for the
  // others the answer is worked out when asked: where the renderer is now (its static box, or its
  // bounds now) against the cameras of the last pass, false if it was switched on since.
  bool isVisible() const;
  void markMoved() { invalidateBounds(); }  // a static renderer was moved after all
  // As of the last draw pass (RenderScene::refreshBounds or cull); a renderer whose object
  // listens also has them as of the last visibility pass.
  const Bounds& lastBounds() const { return m_bounds; }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 protected:
  void invalidateBounds();
  void setStaticBounds(bool s);
  MaterialPtr m_shared;
  MaterialPtr m_instance;

 private:
  friend class RenderScene;
  RenderScene* m_scene = nullptr;  // the scene it is registered with, while enabled
  int m_slot = -1;                 // index in the scene's renderer list; -1 when not registered
  int m_leaf = -1;                 // entry in the scene's tree of static boxes, or -1
  int m_listIndex = -1;            // index in the scene's moving or waiting list, or -1
  bool m_waiting = false;          // static, tested one by one until the tree is rebuilt
  bool m_queued = false;           // to be placed (tree or list) at the next pass
  bool m_staticBounds = false;
  Bounds m_bounds;
  bool m_boundsKnown = false;
  bool m_visible = false;             // while on the listening list: seen at the last pass
  int m_listenIndex = -1;             // index in the scene's list of renderers whose object listens, or -1
  std::uint64_t m_listenVersion = 0;  // its object's componentsVersion() when that was decided
  std::uint64_t m_addedPass = 0;      // the scene's pass count when it was switched on
  std::uint64_t m_seen = 0;           // the scene's last test round that found it in view
};

}  // namespace eng
