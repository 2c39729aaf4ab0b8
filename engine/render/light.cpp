/*
 * Puts a light in its world's RenderScene on enable and takes it out on disable or destroy.
 */
#include "engine/render/light.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/render_scene.h"

namespace eng {

Vec3 Light::direction() const { return math::normalize(transform().forward()); }

void Light::onEnable() { RenderScene::of(world()).addLight(this); }
void Light::onDisable() {
  // With no RenderScene found there is nothing to leave.
  if (auto* rs = world().findSubsystem<RenderScene>()) rs->removeLight(this);
}
void Light::onDestroy() { onDisable(); }

}  // namespace eng
