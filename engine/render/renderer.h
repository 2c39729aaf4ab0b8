// Renderer: the base of every component that draws (meshes, particles, trails). It has world
// bounds, a material, and takes part in visibility: onBecameVisible / onBecameInvisible go to
// every component of its object when the first camera starts to see it and when the last
// stops (see render_scene.h). A disabled or inactive renderer is never visible.
#pragma once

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

  virtual Bounds worldBounds() const = 0;                 // box in world space around what is drawn
  virtual bool hasGeometry() const = 0;                   // false: nothing to draw (no mesh, no live particles)
  virtual bool hasStaticBounds() const { return false; }  // bounds computed once, never again
  bool isVisible() const { return m_visible; }
  void markMoved() {
    invalidateBounds();
  }  // a static renderer was moved after all   // seen by some enabled camera at the last check
  const Bounds& lastBounds() const { return m_bounds; }  // as of the last visibility or draw pass

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 protected:
  void invalidateBounds() { m_boundsKnown = false; }
  MaterialPtr m_shared;
  MaterialPtr m_instance;

 private:
  friend class RenderScene;
  int m_slot = -1;  // index in the scene's renderer list; -1 when not registered
  Bounds m_bounds;
  bool m_boundsKnown = false;
  bool m_visible = false;
};

}  // namespace eng
