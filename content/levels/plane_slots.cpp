/*
 * Puts the player's planes under one root at the start pose and wires each to its health,
 * controllers, contact watchers and explosion. The container component goes on the root first and
 * is then filled in plane-table order, all inside one batch. Each plane owns its explosion object,
 * while the synthesised sound clip is made once and shared by them all.
 */
#include "content/levels/plane_slots.h"

#include <cmath>
#include <memory>
#include <vector>

#include "content/planes/planes.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/render/particle_system.h"
#include "src/level/plane_contacts.h"
#include "src/level/player_controller.h"
#include "src/level/vehicle_container.h"
#include "src/level/vehicle_controller.h"
#include "src/level/vehicle_health.h"

namespace content::levels {

namespace {

// A blast: a crack of white noise falling into a long low rumble. Made lazily, like the
// game's other sounds: its samples only once something will hear them.
void fillExplosion(std::vector<float>& s) {
  const int n = static_cast<int>(s.size());
  std::uint32_t x = 0x12345678u;
  float low = 0, lower = 0;
  for (int i = 0; i < n; ++i) {
    // Xorshift noise from a fixed start, so the blast sounds the same each time. The start must
    // not be zero, since zero would stay zero.
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    // The low 16 bits become a value from -1 to just under 1.
    const float noise = static_cast<float>(x & 0xFFFF) / 32768.0f - 1.0f;
    // Two smoothing filters in a row: the second is fed by the first and moves more slowly, so it
    // keeps only the deepest part.
    low += (noise - low) * 0.08f;
    lower += (low - lower) * 0.02f;
    const float t = static_cast<float>(i) / eng::AudioClip::kSampleRate;
    // The crack dies much faster than the rumble: after 0.1 s about 17 percent of it is left,
    // against 80 percent of the rumble.
    const float crack = noise * std::exp(-t * 18.0f);
    const float rumble = (low * 1.6f + lower * 5.0f) * std::exp(-t * 2.2f);
    s[static_cast<size_t>(i)] = std::clamp(0.55f * crack + 0.8f * rumble, -1.0f, 1.0f);
  }
}

eng::AudioClipPtr explosionClip() {
  // Created on the first call and kept for the program's life, so later planes and levels reuse
  // it.
  static const eng::AudioClipPtr clip =
      eng::AudioClip::createLazy("Explosion", static_cast<int>(eng::AudioClip::kSampleRate * 1.8f), fillExplosion);
  return clip;
}

}  // namespace

eng::GameObject* makeExplosion(eng::World& w, eng::GameObject* plane) {
  auto* go = w.createObject("Explosion", plane ? &plane->transform() : nullptr);
  auto* fx = go->addComponent<eng::ParticleSystem>();
  auto& main = fx->main();
  main.duration = 1.0f;
  main.loop = false;
  main.startLifetime = 1.4f;
  main.startSpeed = 38.0f;
  main.speedSpread = 0.6f;
  main.startSize = 10.0f;
  main.startColor = {1.0f, 0.62f, 0.18f, 1.0f};
  main.gravityModifier = -0.15f;  // the fireball rises
  // The plane carries this object, but particles already thrown out stay where they are in the
  // world instead of moving with it.
  main.simulationSpace = eng::SimulationSpace::World;
  main.playOnAwake = false;
  main.maxParticles = 160;
  fx->emission().rateOverTime = 0;
  // The whole blast is this one burst, with no steady emission; it must stay below maxParticles,
  // here 140 of 160.
  fx->emission().burstCount = 140;
  fx->shape().shape = eng::ParticleShape::Sphere;
  fx->shape().radius = 3.0f;
  fx->lifetime().endColor = {0.25f, 0.22f, 0.20f, 0.0f};
  fx->lifetime().endSize = 2.6f;
  auto mat = std::make_shared<eng::Material>("Explosion", eng::Color::white(), eng::BlendMode::Additive);
  mat->unlit = true;
  fx->setSharedMaterial(mat);
  auto* sound = go->addComponent<eng::AudioSource>();
  sound->setClip(explosionClip());
  w.subsystem<eng::AudioSystem>().prepare(sound->clip());  // made with the level, not at the crash
  sound->setSpatialBlend(1.0f);
  sound->minDistance = 40.0f;
  sound->maxDistance = 4000.0f;
  return go;
}

eng::GameObject* buildPlaneContainer(eng::World& w, const eng::Vec3& position, float headingDeg) {
  w.beginBatch();
  auto* root = w.createObject("Vehicles");
  root->transform().setPosition(position);
  root->transform().setRotation(eng::math::euler(0, headingDeg, 0));
  // The container first: it hides the planes not chosen before any of their parts wake up, so
  // only the chosen plane registers as the player.
  auto* container = root->addComponent<VehicleContainer>();
  for (int i = 0; i < planeCount(); ++i) {
    eng::GameObject* plane = makePlane(w, i);
    plane->transform().setParent(&root->transform(), false);
    auto* health = plane->addComponent<VehicleHealth>();
    health->explosion = makeExplosion(w, plane)->getComponent<eng::ParticleSystem>();
    auto* vc = plane->addComponent<VehicleController>();
    vc->autoStartAI = true;  // nothing else releases the body
    vc->vehicleHealth = health;
    // Health and controller point to the same particle system, the one on this plane's own
    // explosion object.
    vc->explosion = health->explosion;
    auto* pc = plane->addComponent<PlayerController>();
    pc->vehicleHealth = health;
    // These parts are found by name. A model without one of them is still built, but lacks that
    // watcher or leaves that reference unset, so renaming a child silently disconnects it.
    if (eng::Transform* f = plane->transform().find("Fuselage")) f->gameObject().addComponent<BodyCollision>();
    if (eng::Transform* k = plane->transform().find("KillTrigger")) k->gameObject().addComponent<VehicleCollision>();
    if (eng::Transform* p = plane->transform().find("CamPivot")) vc->camPivot = &p->gameObject();
    if (eng::Transform* m = plane->transform().find("Model")) vc->vehicleMesh = &m->gameObject();
    // Pushed in table order, so the position in vehicles equals the plane's index.
    container->vehicles.push_back(plane);
  }
  w.endBatch();
  return root;
}

}  // namespace content::levels
