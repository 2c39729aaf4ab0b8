/*
 * Turns a plane design into the flown plane: one root carrying the body, flight, animation and
 * input components, with children for the visible model, colliders, camera anchors and effects.
 * The geometry is built first, because the model, the collider sizes and the anchors are all
 * measured from it. The animation and the control hub work on transforms made here, so their
 * pointers are filled in before the batch ends. The order in which input components and hub are
 * added matters.
 */
#include "content/planes/plane_assembly.h"

#include <memory>
#include <string>

#include "content/planes/plane_effects_content.h"
#include "content/planes/plane_model.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "src/flight/fighter_animation_system.h"
#include "src/flight/fighter_center_control_system.h"
#include "src/flight/fighter_gamepad_input_system.h"
#include "src/flight/fighter_hardware_input_system.h"
#include "src/flight/fighter_simple_flight_system.h"
#include "src/flight/fighter_tilt_input_system.h"
#include "src/flight/fighter_touch_input_system.h"

namespace content {
namespace {

using namespace Korvane::FighterGame;

// Position and rotation are local to the parent; by default the child sits on the parent's origin,
// unturned.
eng::GameObject* child(eng::World& w, eng::GameObject* parent, const std::string& name, eng::Vec3 pos = {},
                       eng::Quat rot = eng::Quat(1, 0, 0, 0)) {
  auto* go = w.createObject(name, &parent->transform());
  go->transform().setLocalPosition(pos);
  go->transform().setLocalRotation(rot);
  return go;
}

// A movable part: its hinge frame (mount) and, inside it, the part the animation turns.
eng::Transform* part(eng::World& w, eng::GameObject* model, const std::string& name, const PlanePart& p,
                     const eng::MaterialPtr& mat) {
  // The mount holds the fixed position and tilt of the hinge, so the inner object starts with no
  // rotation of its own. The animation can then write plain angles about the hinge axis without
  // losing the tilt. A part without a mesh still gets both objects, so the returned pointer is
  // valid either way.
  auto* mount = child(w, model, name + " Hinge", p.mountPosition, p.mountRotation);
  auto* go = child(w, mount, name);
  if (p.mesh) go->addComponent<eng::MeshRenderer>(p.mesh, mat);
  return &go->transform();
}

// Sized from the nozzle, so a larger engine has a larger flame. At 420 particles a second living
// 0.16 s, about 67 are alive at once, under the limit of 96; a lifetime above about 0.23 s would
// run into that limit.
eng::ParticleSystem* addFlame(eng::GameObject* root, float nozzleRadius) {
  auto* ps = root->addComponent<eng::ParticleSystem>();
  auto& m = ps->main();
  m.loop = true;
  m.startLifetime = 0.16f;
  m.startSpeed = 0.0f;  // the animation drives it from the throttle
  m.startSize = nozzleRadius * 1.4f;
  m.startColor = eng::Color(1.0f, 0.8f, 0.5f, 1.0f);
  m.simulationSpace = eng::SimulationSpace::Local;  // the flame rides with the nozzle
  m.maxParticles = 96;
  ps->emission().rateOverTime = 420.0f;
  ps->shape().shape = eng::ParticleShape::Cone;
  ps->shape().angle = 3.0f;
  ps->shape().radius = nozzleRadius * 0.55f;
  // The flame ends redder and at zero alpha, so particles fade out instead of vanishing at full
  // brightness.
  ps->lifetime().endColor = eng::Color(1.0f, 0.35f, 0.1f, 0.0f);
  ps->lifetime().endSize = 0.25f;
  auto mat = std::make_shared<eng::Material>("tail flame", eng::Color::white(), eng::BlendMode::Additive);
  mat->unlit = true;
  mat->setColor("_TintColor", eng::Color(1.0f, 0.62f, 0.3f, 0.0f));
  ps->setSharedMaterial(mat);
  return ps;
}

}  // namespace

eng::GameObject* assemblePlane(eng::World& w, const PlaneDesign& s, const FlightEnvelope& envelope) {
  const PlaneGeometry g = buildPlaneGeometry(s);
  // The airframe and every movable part share this one paint material; a change to it shows on the
  // whole plane.
  const auto material = std::make_shared<eng::Material>(std::string(s.name) + " paint");

  w.beginBatch();
  auto* plane = w.createObject(s.name);
  plane->setTag("Player");

  auto* body = plane->addComponent<eng::Rigidbody>();
  body->setMass(14000.0f);
  // Gravity and both drags are off, so the physics engine adds none of its own to the motion the
  // flight system works out.
  body->setUseGravity(false);
  body->setDrag(0.0f);
  body->setAngularDrag(0.0f);
  body->setInterpolate(true);
  // At up to 1400 km/h the plane moves 8 m a step: sweep it so thin walls and gates still count.
  body->setCollisionDetection(eng::CollisionDetection::Continuous);

  plane->addComponent<FighterSimpleFlightSystem>()->setEnvelope(envelope);

  // The visible model is a separate child; the colliders below hang on the plane itself, so moving
  // the model would not move them.
  auto* model = child(w, plane, "Model");
  model->addComponent<eng::MeshRenderer>(g.airframe, material);

  auto* anim = plane->addComponent<FighterAnimationSystem>();
  anim->leftSlat = part(w, model, "Slat L", g.slat[0], material);
  anim->rightSlat = part(w, model, "Slat R", g.slat[1], material);
  anim->leftAileron = part(w, model, "Aileron L", g.aileron[0], material);
  anim->rightAileron = part(w, model, "Aileron R", g.aileron[1], material);
  anim->leftFlap = part(w, model, "Flap L", g.flap[0], material);
  anim->rightFlap = part(w, model, "Flap R", g.flap[1], material);
  anim->leftElevator = part(w, model, "Elevator L", g.elevator[0], material);
  anim->rightElevator = part(w, model, "Elevator R", g.elevator[1], material);
  anim->leftRudder = part(w, model, "Rudder L", g.rudder[0], material);
  anim->rightRudder = part(w, model, "Rudder R", g.rudder[1], material);
  anim->leftEngineUpExhaust = part(w, model, "Petal Up L", g.upPetal[0], material);
  anim->rightEngineUpExhaust = part(w, model, "Petal Up R", g.upPetal[1], material);
  anim->leftEngineDownExhaust = part(w, model, "Petal Down L", g.downPetal[0], material);
  anim->rightEngineDownExhaust = part(w, model, "Petal Down R", g.downPetal[1], material);
  // The flame roots are made like the other parts, with a hinge above them, so the animation can
  // handle them through the same kind of transform.
  anim->leftTailFlameRoot = part(w, model, "Flame L", g.flameRoot[0], material);
  anim->rightTailFlameRoot = part(w, model, "Flame R", g.flameRoot[1], material);
  // The particle system sits on the inner object that part() returned, so it follows whatever the
  // animation does to that transform. The list keeps left before right.
  for (eng::Transform* root : {anim->leftTailFlameRoot, anim->rightTailFlameRoot}) {
    FighterAnimationSystem::TailFlame f;
    f.tailFlameParticleSystem = addFlame(&root->gameObject(), s.nozzleRadius);
    anim->tailFlames.push_back(f);
  }

  // Colliders, tagged for the play-area boundary.
  const float bodyLen = g.nose.z - g.tail.z;
  auto* fuselage = child(w, plane, "Fuselage");
  fuselage->setTag("Fuselage");
  auto* fbox = fuselage->addComponent<eng::BoxCollider>();
  fbox->setSize({s.bodyWidth * 2.0f, g.bodyHalfHeight * 2.0f, bodyLen});
  // The root's z is its front edge, so the box centre lies half a chord behind it: a root at z = 2
  // with a chord of 6 gives a box from 2 back to -4.
  auto* wing = child(w, plane, "Wing", {0, s.wingY, s.wingRootZ - s.wingRootChord * 0.5f});
  wing->setTag("Wing");
  wing->addComponent<eng::BoxCollider>()->setSize({g.halfSpan * 2.0f, s.radius * 0.4f, s.wingRootChord});
  // The centre is 0.6 below the belly and the radius 0.35, so the sphere spans 0.25 to 0.95 below
  // it and meets flat ground before the fuselage does.
  auto* wheel = child(w, plane, "Wheel", {0, g.bellyY - 0.6f, g.nose.z - s.noseLength * 1.4f});
  wheel->setTag("Wheel");
  wheel->addComponent<eng::SphereCollider>()->setRadius(0.35f);
  auto* kill = child(w, plane, "KillTrigger", {0, s.finHeight * 0.3f, 0});
  auto* kbox = kill->addComponent<eng::BoxCollider>();
  // A little wider and longer than the solid boxes, so it overlaps an obstacle's side or front
  // before they touch it. With the centre raised by 0.3 of the fin, a fin of 3 and a body half
  // height of 1 give a box from -1.6 to 3.4: mostly extra room above, for the fin.
  kbox->setSize({g.halfSpan * 2.05f, g.bodyHalfHeight * 2.0f + s.finHeight, bodyLen * 1.02f});
  // As a trigger it reports overlaps without pushing anything, so its extra size does not change
  // how the plane collides.
  kbox->setTrigger(true);

  // Camera anchors: behind and above, looking down at the plane; and the pilot's eye.
  auto* chase = child(w, plane, "ChasePoint", {0, bodyLen * 0.3f, -bodyLen * 1.3f}, eng::math::euler(12.0f, 0, 0));
  // Both anchors are children of the plane and move with it; the hub receives them below. The
  // chase distance grows with the body: a 20 m plane is seen from 26 m behind and 6 m above.
  auto* cockpit = child(w, plane, "CockpitPoint", g.cockpit);
  child(w, plane, "CamPivot", {0, g.bodyHalfHeight, 0});

  // Mounts for the engine and flight effects.
  addPlaneEffects(w, child(w, plane, "Effects"), s, g);

  // Providers before the hub, so the hub reads this frame's inputs.
  plane->addComponent<FighterHardwareInputSystem>();
  plane->addComponent<FighterTouchInputSystem>();
  plane->addComponent<FighterTiltInputSystem>();
  plane->addComponent<FighterGamepadInputSystem>();
  auto* hub = plane->addComponent<FighterCenterControlSystem>();
  hub->cameraOrignalPoint = chase;
  hub->cockpitPoint = cockpit;
  w.endBatch();
  return plane;
}

}  // namespace content
