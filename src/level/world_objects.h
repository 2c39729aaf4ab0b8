// Small world behaviours of a game-play scene: cars crossing a bridge, proximity spheres that
// show an object only while the plane is near, and a particle effect that remembers its first
// settings.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "src/data/enums.h"

namespace eng {
class ParticleSystem;
}

// A car driving along its own forward axis over a bridge deck (the content turns it to face
// along the deck), OUTGOING forwards and INCOMING backwards. Past the end of the deck it starts
// again at the other end, so it never leaves the bridge: moved along a fixed world axis, a car
// on a bridge that does not run along that axis would drive off the deck, through the ground
// and out of the play area.
class BridgeCar : public eng::Component {
 public:
  CarDirection direction = CarDirection::OUTGOING;
  float speed = 70.0f;  // world units per second

  // The deck, in world space: where a car enters it and how long it is along the car's forward.
  eng::Vec3 deckStart{0.0f};
  float deckLength = 0.0f;  // 0: no wrap

  void update() override;

 private:
  // The car's forward for the turn it last had: cars keep their heading along a deck.
  eng::Quat m_turn{0, 0, 0, 0};  // no turn seen yet
  eng::Vec3 m_forward{0, 0, 1};
};

// On a trigger sphere whose parent carries a mesh renderer: the renderer is drawn only while the
// player plane is inside the sphere (a collider tagged "Player", or one of the colliders of the
// body tagged "Player"; several of them count as one plane).
class VisibilitySphere : public eng::Component {
 public:
  void onTriggerEnter(eng::Collider& other) override;
  void onTriggerExit(eng::Collider& other) override;

 private:
  void show(bool on);
  int m_inside = 0;  // the plane's colliders inside
};

// Stores its particle effect and that effect's start lifetime and start size when it first
// runs, and changes nothing afterwards.
class Warp : public eng::Component {
 public:
  eng::Ref<eng::ParticleSystem> effect;
  float startLifetime = 0;
  float startSize = 0;

  void onFirstFrame() override;
};
