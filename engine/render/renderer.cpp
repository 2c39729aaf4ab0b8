/*
 * Chooses the material a renderer draws with and ties its enabled life to the scene's lists:
 * switching on registers it, switching off or destruction takes it out, and changes to its bounds
 * ask for a new placement.
 */
#include "engine/render/renderer.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/render_scene.h"

namespace eng {

namespace {
const Material& defaultMaterial() {
  static const Material m("Default-Material");
  return m;
}
}  // namespace

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

void Renderer::setSharedMaterial(MaterialPtr m) {
  m_shared = std::move(m);
  // The own instance was cloned from the old material, so it goes; a reference taken earlier from
  // material() may dangle after this.
  m_instance.reset();
}

Material& Renderer::material() {
  if (!m_instance) m_instance = m_shared ? m_shared->clone() : defaultMaterial().clone();
  return *m_instance;
}

const Material& Renderer::activeMaterial() const {
  if (m_instance) return *m_instance;
  if (m_shared) return *m_shared;
  return defaultMaterial();
}

// Null when neither is set, whereas activeMaterial() then gives the default material.
MaterialPtr Renderer::activeMaterialPtr() const { return m_instance ? m_instance : m_shared; }

void Renderer::invalidateBounds() {
  m_boundsKnown = false;
  if (m_scene) m_scene->placeAgain(this);
}

void Renderer::setStaticBounds(bool s) {
  if (s == m_staticBounds) return;
  m_staticBounds = s;
  if (s) m_boundsKnown = false;  // its static box is taken where it is when placed
  if (m_scene) m_scene->placeAgain(this);
}

bool Renderer::isVisible() const { return m_scene && m_scene->visibleAtLastPass(*this); }

void Renderer::onEnable() { RenderScene::of(world()).addRenderer(this); }

void Renderer::onDisable() {
  if (auto* rs = world().findSubsystem<RenderScene>()) rs->removeRenderer(this);
}

void Renderer::onDestroy() {
  if (auto* rs = world().findSubsystem<RenderScene>()) rs->removeRenderer(this);
}

}  // namespace eng
