/*
 * Turns a list of gate poses into one course object with a gate child for each pose. The meshes
 * and materials are made once per course and shared by its gates, so a colour change on a ring or
 * preview material shows on each gate using it. Each gate's checkpoint is then added to the
 * manager's list in the order of the poses, which is the flying order. With no poses, the root and
 * its manager still exist, with nothing added to the list.
 */
#include "content/levels/gates.h"

#include <cmath>
#include <memory>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "src/level/checkpoint_manager.h"
#include "src/level/mark_colours.h"

namespace content::levels {

using eng::Color;
using eng::Vec3;

namespace {

constexpr float kTube = 3.0f;  // ring tube radius, metres
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1};

// Gates glow: unlit, and not faded by the fog, so that the next ring is found from afar.
eng::MaterialPtr glowMaterial(const char* name, eng::BlendMode blend = eng::BlendMode::Opaque,
                              Color c = Color::white()) {
  auto m = std::make_shared<eng::Material>(name, c, blend);
  m->unlit = true;
  m->fog = false;
  return m;
}

struct GateArt {
  eng::MeshPtr ring, chevrons, beam, dashed;
  eng::MaterialPtr solid, beamMaterial, ringMaterial, previewMaterial;
};

GateArt makeArt(float r) {
  GateArt a;
  // The tube's centre circle lies at r + kTube, so the opening keeps its radius r: for r = 26 the
  // centre circle is at 29 m and the outer edge at 32 m.
  eng::MeshBuilder ring("Gate Ring");
  // White vertices: the ring's colour is its material's, from the marks' palette.
  ring.torus({0, 0, 0}, r + kTube, kTube, 28, 6, kWhite);
  a.ring = ring.build(eng::Shading::Smooth);

  eng::MeshBuilder chev("Gate Chevrons");
  for (int k = 0; k < 4; ++k) {
    // The reset keeps the turns from adding up: the arrows stand at 0, 90, 180 and 270 degrees.
    chev.resetTransform().rotate({0, 0, 90.0f * k});
    // An arrow head just inside the ring at the top, pointing at the centre; both faces drawn.
    const float y0 = r - 2.0f, y1 = r - 9.0f, w = 6.0f;
    for (float z : {-0.6f, 0.6f}) {
      chev.triangle({-w, y0, z}, {0, y1, z}, {w, y0, z}, kWhite);
      chev.triangle({w, y0, z}, {0, y1, z}, {-w, y0, z}, kWhite);
    }
  }
  a.chevrons = chev.build();

  eng::MeshBuilder beam("Gate Beam");
  beam.cylinder({0, r + 2 * kTube, 0}, 2.5f, 420.0f, 6, {1.0f, 1.0f, 0.4f, 0.35f}, false);
  a.beam = beam.build();

  eng::MeshBuilder dashed("Gate Preview");
  const int dashes = 16;
  for (int k = 0; k < dashes; ++k) {
    dashed.resetTransform().rotate({0, 0, 360.0f * k / dashes});
    // Each dash fills 55% of its sixteenth of the circle: for r = 26, about 6.3 m of 11.4 m.
    dashed.box({0, r + kTube, 0}, {2 * 3.14159f * (r + kTube) / dashes * 0.55f, 1.6f, 1.6f}, kWhite);
  }
  a.dashed = dashed.build();

  a.solid = glowMaterial("Gate");
  a.ringMaterial = glowMaterial("Gate Ring");
  a.previewMaterial = glowMaterial("Gate Preview");
  a.beamMaterial = glowMaterial("Gate Beam", eng::BlendMode::Additive);
  return a;
}

eng::GameObject* meshChild(eng::World& w, eng::GameObject* parent, const char* name, eng::MeshPtr mesh,
                           eng::MaterialPtr mat) {
  auto* go = w.createObject(name, &parent->transform());
  go->addComponent<eng::MeshRenderer>(std::move(mesh), std::move(mat));
  return go;
}

eng::GameObject* gateWithArt(eng::World& w, const GatePose& pose, float r, int number, const GateArt& art) {
  auto* gate = w.createObject("Gate " + std::to_string(number));
  gate->transform().setPosition(pose.position);
  // The art is modelled in the local xy plane, so local z must follow the arriving line. Roll
  // stays 0 to keep the beam on top.
  gate->transform().setRotation(eng::math::euler(pose.pitch, pose.heading, 0));
  auto* body = gate->addComponent<eng::MeshRenderer>(art.ring, art.ringMaterial);
  auto* trigger = gate->addComponent<eng::BoxCollider>();
  // Width and height match the opening, 52 m each for r = 26; the 6 m depth equals the tube's
  // thickness.
  trigger->setSize({2 * r, 2 * r, 6.0f});
  trigger->setTrigger(true);
  auto* cp = gate->addComponent<Checkpoint>();
  cp->isRevivable = pose.revivable;
  cp->body = body;
  // The order of these three calls sets the child positions listed in gates.h, so further children
  // belong after them.
  meshChild(w, gate, "Chevrons", art.chevrons, art.solid);
  meshChild(w, gate, "Beam", art.beam, art.beamMaterial);
  meshChild(w, gate, "Preview", art.dashed, art.previewMaterial)->setActive(false);
  return gate;
}

}  // namespace

static void colourMarks(eng::GameObject* go, const GateArt& art) {
  auto* colours = go->addComponent<MarkColours>();
  colours->currentGate = art.ringMaterial;
  colours->nextGate = art.previewMaterial;
}

eng::GameObject* buildCourse(eng::World& w, const std::vector<GatePose>& poses, float ringRadius) {
  auto* root = w.createObject("Checkpoints");
  auto* course = root->addComponent<CheckpointManager>();
  const GateArt art = makeArt(ringRadius);
  colourMarks(root, art);
  for (size_t i = 0; i < poses.size(); ++i) {
    auto* gate = gateWithArt(w, poses[i], ringRadius, static_cast<int>(i) + 1, art);
    gate->transform().setParent(&root->transform(), true);
    course->checkpoints.push_back(gate->getComponent<Checkpoint>());
  }
  return root;
}

}  // namespace content::levels
