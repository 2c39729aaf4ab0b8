#include "content/planes/plane_effects_content.h"

#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/render/animator.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "src/flight/plane_effects.h"

namespace content {
namespace {

using eng::Color;
using eng::Vec3;
using namespace Korvane::FighterGame;

eng::GameObject* mount(eng::World& w, eng::GameObject* parent, const std::string& name, Vec3 pos,
                       eng::Quat rot = eng::Quat(1, 0, 0, 0)) {
  auto* go = w.createObject(name, &parent->transform());
  go->transform().setLocalPosition(pos);
  go->transform().setLocalRotation(rot);
  return go;
}

// The nozzle's glow: a short hot jet shooting aft out of the exit, riding with the plane.
void afterburner(eng::World& w, eng::GameObject* parent, const std::string& name, Vec3 exit, float nozzleRadius) {
  // The cone emits along the mount's +z: turned to point aft.
  auto* go = mount(w, parent, name, exit, eng::math::euler(0, 180, 0));
  auto* ps = go->addComponent<eng::ParticleSystem>();
  auto& m = ps->main();
  m.loop = true;
  m.startLifetime = 0.14f;
  m.startSpeed = 38.0f;
  m.speedSpread = 0.3f;
  m.startSize = nozzleRadius * 2.0f;
  m.startColor = Color(0.75f, 0.85f, 1.0f, 0.9f);  // white-blue core
  m.simulationSpace = eng::SimulationSpace::Local;
  m.maxParticles = 80;
  ps->emission().rateOverTime = 360.0f;
  ps->shape().shape = eng::ParticleShape::Cone;
  ps->shape().angle = 4.0f;
  ps->shape().radius = nozzleRadius * 0.5f;
  ps->lifetime().endColor = Color(1.0f, 0.45f, 0.15f, 0.0f);  // to orange, then gone
  ps->lifetime().endSize = 0.35f;
  auto mat = std::make_shared<eng::Material>("afterburner", Color::white(), eng::BlendMode::Additive);
  mat->unlit = true;
  ps->setSharedMaterial(mat);
  auto* ab = go->addComponent<Afterburner>();
  ab->minColour = Color(1.0f, 0.3f, 0.05f, 0.4f);  // a dull red glow on a damaged engine
}

// Damage smoke: dark puffs left behind in the world, rising a little.
void smoke(eng::World& w, eng::GameObject* parent, Vec3 at, float radius) {
  auto* go = mount(w, parent, "Smoke", at, eng::math::euler(-20, 180, 0));
  auto* ps = go->addComponent<eng::ParticleSystem>();
  auto& m = ps->main();
  m.loop = true;
  m.startLifetime = 2.5f;
  m.startSpeed = 3.0f;
  m.speedSpread = 0.5f;
  m.startSize = radius * 2.2f;
  m.startColor = Color(0.2f, 0.2f, 0.22f, 0.75f);
  m.gravityModifier = -0.05f;
  m.simulationSpace = eng::SimulationSpace::World;
  m.maxParticles = 160;
  ps->emission().rateOverTime = 50.0f;
  ps->shape().shape = eng::ParticleShape::Cone;
  ps->shape().angle = 15.0f;
  ps->shape().radius = radius * 0.4f;
  ps->lifetime().endColor = Color(0.5f, 0.5f, 0.5f, 0.0f);
  ps->lifetime().endSize = 2.5f;
  ps->setSharedMaterial(std::make_shared<eng::Material>("smoke", Color::white(), eng::BlendMode::Transparent));
  go->addComponent<PlaneSmoke>();
}

// A vapour trail from a wingtip: a thin white ribbon fading over a second and a half.
void trail(eng::World& w, eng::GameObject* parent, const std::string& name, Vec3 tip) {
  auto* go = mount(w, parent, name, tip);
  auto* t = go->addComponent<eng::TrailRenderer>();
  t->emitting = false;  // Trails decides from the first frame
  t->time = 1.0f;
  t->startWidth = 0.35f;
  t->endWidth = 0.02f;
  t->startColor = Color(1.0f, 1.0f, 1.0f, 0.75f);
  t->endColor = Color(1.0f, 1.0f, 1.0f, 0.0f);
  t->minVertexDistance = 2.0f;
  auto mat = std::make_shared<eng::Material>("vapour", Color::white(), eng::BlendMode::Transparent);
  mat->unlit = true;
  t->setSharedMaterial(mat);
  go->addComponent<Trails>();
}

// One gear leg: a hinge at the belly holding a strut and a wheel that hang straight down when
// the gear is out. Folded, the hinge turns the leg forward into the belly.
eng::GameObject* leg(eng::World& w, eng::GameObject* gear, const std::string& name, Vec3 at, float length,
                     const eng::MaterialPtr& mat) {
  auto* hinge = mount(w, gear, name, at);
  eng::MeshBuilder mb;
  const float strut = length * 0.12f;
  mb.box({0, -length * 0.5f, 0}, {strut, length, strut}, Color(0.75f, 0.76f, 0.78f, 1));
  mb.box({0, -length, 0}, {strut * 2.4f, length * 0.42f, length * 0.42f}, Color(0.08f, 0.08f, 0.09f, 1));  // wheel
  auto* leg = mount(w, hinge, name + " Leg", {});
  leg->addComponent<eng::MeshRenderer>(mb.build(), mat);
  return hinge;
}

void landingGear(eng::World& w, eng::GameObject* parent, const PlaneDesign& s, const PlaneGeometry& g) {
  auto* gear = mount(w, parent, "Gear", {0, g.bellyY, 0});
  const auto mat = std::make_shared<eng::Material>("gear");
  const float len = g.bodyHalfHeight * 2.2f;
  const float mainZ = s.wingRootZ - s.wingRootChord * 0.6f;
  eng::GameObject* legs[] = {
      leg(w, gear, "Nose Gear", {0, 0, g.nose.z - s.noseLength * 1.5f}, len * 0.9f, mat),
      leg(w, gear, "Main Gear L", {-s.bodyWidth * 1.1f, 0, mainZ}, len, mat),
      leg(w, gear, "Main Gear R", {s.bodyWidth * 1.1f, 0, mainZ}, len, mat),
  };
  auto* anim = gear->addComponent<eng::Animator>();
  anim->addBool("InAir", false);
  anim->addBool("GearOut", true);
  eng::AnimatorState out{"Gear Out", {{"GearOut", true}}, {}, 1.2f};
  eng::AnimatorState up{"Gear Up", {{"InAir", true}}, {}, 1.2f};
  for (eng::GameObject* l : legs) {
    const Vec3 p = l->transform().localPosition();
    out.poses.push_back({l, p, eng::Quat(1, 0, 0, 0), Vec3(1.0f)});
    // Folded forwards flat against the belly, and pulled in a little.
    up.poses.push_back({l, p + Vec3(0, g.bodyHalfHeight * 0.2f, 0), eng::math::euler(-88, 0, 0), Vec3(1.0f)});
  }
  anim->addState(out);
  anim->addState(up);
  gear->addComponent<FLandingGear>()->animator = anim;
}

}  // namespace

void addPlaneEffects(eng::World& w, eng::GameObject* effects, const PlaneDesign& s, const PlaneGeometry& g) {
  afterburner(w, effects, "AfterburnerL", g.nozzleExit[0], s.nozzleRadius);
  afterburner(w, effects, "AfterburnerR", g.nozzleExit[1], s.nozzleRadius);
  smoke(w, effects, {0, g.bodyHalfHeight * 0.5f, g.tail.z * 0.6f}, s.radius);
  trail(w, effects, "TrailL", g.wingTip[0]);
  trail(w, effects, "TrailR", g.wingTip[1]);
  landingGear(w, effects, s, g);
}

}  // namespace content
