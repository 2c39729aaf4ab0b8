/*
 * Builds a still plane from the same geometry as the flown one: a root at the origin, a shifted
 * "Model" below it with the airframe, and a child for each movable part at its mount. The caller
 * turns or moves the root; nothing here animates the parts, so they keep their mount pose.
 */
#include "content/planes/display_plane.h"

#include <memory>
#include <string>

#include "content/planes/plane_design.h"
#include "content/planes/plane_model.h"
#include "content/planes/planes.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"

namespace content {

eng::GameObject* makeDisplayPlane(eng::World& w, int index) {
  const PlaneDesign& s = planeDesign(index);
  const PlaneGeometry g = buildPlaneGeometry(s);
  const auto material = std::make_shared<eng::Material>(std::string(s.name) + " paint");

  w.beginBatch();
  auto* root = w.createObject(s.name);
  // The model's middle, not its centre of gravity, turns on the spot.
  auto* model = w.createObject("Model", &root->transform());
  // With the nose at z = 9 and the tail at -7 the middle is 1, so the model moves back by 1 and
  // reaches 8 both ways.
  model->transform().setLocalPosition({0, 0, -(g.nose.z + g.tail.z) * 0.5f});
  model->addComponent<eng::MeshRenderer>(g.airframe, material);
  const PlanePart* parts[] = {&g.slat[0],    &g.slat[1],     &g.aileron[0],   &g.aileron[1],  &g.flap[0],
                              &g.flap[1],    &g.elevator[0], &g.elevator[1],  &g.rudder[0],   &g.rudder[1],
                              &g.upPetal[0], &g.upPetal[1],  &g.downPetal[0], &g.downPetal[1]};
  for (const PlanePart* p : parts) {
    // A part may come without a mesh; it gets no object, as nothing here needs its transform.
    if (!p->mesh) continue;
    auto* go = w.createObject("Part", &model->transform());
    go->transform().setLocalPosition(p->mountPosition);
    go->transform().setLocalRotation(p->mountRotation);
    go->addComponent<eng::MeshRenderer>(p->mesh, material);
  }
  w.endBatch();
  return root;
}

}  // namespace content
