// The ghost of the best run: the flown plane's own airframe and control surfaces (at rest),
// in a pale translucent blue that reads as "not really there" against sky and ground, and
// nothing else: no body and no collider, so it can pass through gates and hills untouched.
#include <memory>
#include <string>

#include "content/planes/plane_design.h"
#include "content/planes/plane_model.h"
#include "content/planes/planes.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace content {

eng::GameObject* makeGhostPlane(eng::World& w, int index) {
  const PlaneDesign& design = planeDesign(index);
  const PlaneGeometry g = buildPlaneGeometry(design);
  auto material = std::make_shared<eng::Material>(std::string(design.name) + " ghost",
                                                  eng::Color(0.75f, 0.95f, 1.0f, 0.5f), eng::BlendMode::Transparent);
  material->unlit = true;  // the paint's pattern shows, but no shading makes it look solid

  w.beginBatch();
  auto* ghost = w.createObject(std::string("Ghost ") + design.name);
  auto* model = w.createObject("Model", &ghost->transform());
  model->addComponent<eng::MeshRenderer>(g.airframe, material);
  const std::array<PlanePart, 2>* parts[] = {&g.slat,   &g.aileron, &g.flap,     &g.elevator,
                                             &g.rudder, &g.upPetal, &g.downPetal};
  for (const auto* pair : parts)
    for (const PlanePart& p : *pair) {
      if (!p.mesh) continue;
      auto* go = w.createObject("Part", &model->transform());
      go->transform().setLocalPosition(p.mountPosition);
      go->transform().setLocalRotation(p.mountRotation);
      go->addComponent<eng::MeshRenderer>(p.mesh, material);
    }
  w.endBatch();
  return ghost;
}

}  // namespace content
