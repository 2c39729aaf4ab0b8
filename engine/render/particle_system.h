// ParticleSystem: CPU-simulated point particles drawn as camera-facing billboards.
//
// Settings are grouped as content authors know them: main (start values, duration, looping,
// space), emission (rate and bursts) and shape (cone or sphere). The pool is allocated once, at
// main.maxParticles, when the system first plays; a frame allocates nothing. Simulation runs in
// update with the scaled frame time, so a time scale of 0 freezes the effect.
//
// Live particles are kept in blocks of four, each field of a block one four-wide vector, so the
// per-frame pass ages, moves and bounds four at a time without a branch per particle. A system
// with no particles is left out of the scene's per-pass work until it has some again.
//
// play() starts (or restarts after stop) emitting; stop() ends emission and lets live
// particles die out (stop(true) also clears them); isPlaying() is true from play() until stop()
// or, for a non-looping system, until its duration has passed and its last particle has died.
// The particles' colour is startColor fading to startColor × endColor over their life, their
// size startSize × (1 → endSize); the material's colours multiply that (material.h).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/renderer.h"

namespace eng {

enum class ParticleShape { Cone, Sphere };
enum class SimulationSpace { Local, World };

struct Particle {
  Vec3 position{0.0f};  // in the simulation space
  Vec3 velocity{0.0f};
  float age = 0;
  float lifetime = 1;
  float size = 1;
  Color color;
};

class ParticleSystem : public Renderer {
 public:
  struct MainModule {
    float duration = 5.0f;  // one cycle, seconds
    bool loop = true;
    float startLifetime = 5.0f;  // seconds
    float startSpeed = 5.0f;     // world units per second along the shape's direction
    float startSize = 1.0f;      // world units, billboard width
    Color startColor = Color::white();
    float speedSpread = 0.0f;      // 0..1: each particle's speed varies by up to this fraction
    float gravityModifier = 0.0f;  // × 9.81 m/s² downwards
    SimulationSpace simulationSpace = SimulationSpace::Local;
    bool playOnAwake = true;  // play when the object becomes active
    int maxParticles = 1000;
  };
  struct EmissionModule {
    bool enabled = true;
    float rateOverTime = 10.0f;  // particles per second while playing
    int burstCount = 0;          // emitted at once at the start of every cycle
  };
  struct ShapeModule {
    ParticleShape shape = ParticleShape::Cone;
    float angle = 25.0f;  // cone half-angle, degrees, around the object's +z
    float radius = 1.0f;  // spawn radius at the base (cone) or of the sphere
  };
  struct LifetimeModule {
    Color endColor = Color::white();  // multiplies the colour at the end of a particle's life
    float endSize = 1.0f;             // multiplies the size at the end of a particle's life
  };

  MainModule& main() { return m_main; }
  const MainModule& main() const { return m_main; }
  EmissionModule& emission() { return m_emission; }
  ShapeModule& shape() { return m_shape; }
  LifetimeModule& lifetime() { return m_lifetime; }
  const LifetimeModule& lifetime() const { return m_lifetime; }
  const EmissionModule& emission() const { return m_emission; }
  const ShapeModule& shape() const { return m_shape; }

  void play();
  void stop(bool clearParticles = false);
  void clear();             // removes live particles, keeps playing
  void emit(int count);     // now, whatever the emission settings
  void simulate(float dt);  // advance by dt (update calls it)
  bool isPlaying() const { return m_playing; }
  bool isEmitting() const { return m_playing && m_emission.enabled; }
  bool isAlive() const { return m_playing || m_count > 0; }
  int particleCount() const { return m_count; }
  Particle particle(int i) const;                       // 0 <= i < particleCount()
  float time() const { return m_time; }                 // seconds into the current cycle
  std::uint32_t randomState() const { return m_seed; }  // where the system's random sequence is
  Mat4 simulationToWorld() const;                       // identity in world space

  Bounds worldBounds() const override;
  bool hasGeometry() const override { return m_count > 0; }

  void onEnable() override;
  void update() override;
  void describe(nlohmann::ordered_json& out) const override;

 private:
  // Particles 4k .. 4k+3, one row of four floats per field; the per-frame pass works a row at a
  // time (engine/core/lanes.h).
  enum Row { kPx, kPy, kPz, kVx, kVy, kVz, kAge, kLifetime, kSize, kRows };
  struct Block {
    alignas(16) float row[kRows][4];
  };
  // What every particle of one emit call shares: worked out once per call, not per particle.
  struct SpawnFrame {
    float coneSpread = 0;       // tan of the cone's half-angle
    Quat rotation{1, 0, 0, 0};  // the object's world rotation (world-space systems)
  };
  SpawnFrame spawnFrame();
  void emitInto(int count);  // emit without the scene hearing of it (simulate tells it once)
  void move(float dt);       // ages and moves the live particles, then takes out the dead
  void emitFor(float dt);    // what the emission settings make over dt
  void removeDead(int flaggedBlocks);
  void refreshBounds();
  void keepBoundsMode();  // a system with no particles is a renderer without geometry
  void ensurePool();

  MainModule m_main;
  EmissionModule m_emission;
  ShapeModule m_shape;
  LifetimeModule m_lifetime;
  std::vector<Block> m_blocks;
  std::vector<Color> m_colors;           // per particle
  std::vector<std::uint16_t> m_flagged;  // blocks holding a particle that died this frame
  int m_capacity = 0;
  int m_count = 0;
  float m_spreadAngle = -1;  // the cone angle m_spread was worked out for
  float m_spread = 0;
  bool m_playing = false;
  bool m_cycleEmitting = false;  // inside a cycle: a non-looping system stops after one
  bool m_burstDue = false;
  float m_time = 0;
  float m_emitDebt = 0;
  std::uint32_t m_seed = 0x9E3779B9u;
  Bounds m_bounds;  // in simulation space, refreshed by simulate
};

}  // namespace eng
