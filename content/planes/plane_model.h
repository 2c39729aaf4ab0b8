// Low-poly models of the planes: the fixed airframe and every movable part, each with the
// hinge frame (mount) it turns in. Built from a PlaneDesign; no game objects here.
//
// Hinge frames follow what the wing animation expects: surfaces turn about the mount's x axis
// with the mount's z pointing aft, so a positive angle puts a trailing edge down (slats, which
// reach forward of their hinge, droop for negative angles); nozzle petals sit in an unturned
// frame (positive: trailing edge up); rudders turn about the mount's z axis along the hinge
// line, with the mount's y pointing aft.
#pragma once

#include <array>

#include "content/planes/plane_design.h"
#include "engine/render/mesh.h"

namespace content {

struct PlanePart {
  eng::Vec3 mountPosition{0.0f};
  eng::Quat mountRotation{1, 0, 0, 0};
  eng::MeshPtr mesh;  // in the part's own frame (nullptr: nothing drawn, e.g. a flame root)
};

// Index 0 is the left part, 1 the right one.
struct PlaneGeometry {
  eng::MeshPtr airframe;
  std::array<PlanePart, 2> slat, aileron, flap, elevator, rudder, upPetal, downPetal, flameRoot;
  eng::Vec3 cockpit{0.0f};  // the pilot's eye
  eng::Vec3 wingTip[2];     // for vapour trails
  eng::Vec3 nozzleExit[2];  // centre of each nozzle's exit
  eng::Vec3 nose{0.0f};     // nose tip
  eng::Vec3 tail{0.0f};     // rear end
  float halfSpan = 0, bodyHalfHeight = 0, bellyY = 0;
};

PlaneGeometry buildPlaneGeometry(const PlaneDesign& design);

}  // namespace content
