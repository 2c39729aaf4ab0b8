// The level scene's listening point: it follows the player's plane so positional sound (other
// planes, traffic, explosions) is heard from there, and the pause dialog mutes it. A scene
// object: each level scene has its own, registered while no live one exists.
#pragma once

#include "engine/audio/audio_listener.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

class VehicleController;

class AudioListener_ : public eng::Component {
 public:
  static inline eng::Ref<AudioListener_> instance;

  eng::Ref<VehicleController> planeController;  // any plane of the scene, found at start

  void awake() override {
    if (!instance) instance = this;
  }
  void onFirstFrame() override;  // finds a plane, then update()
  void fixedUpdate() override { update(); }
  void update() override;   // to the player's plane, else to planeController's
  void pause(bool value) {  // silences positional sound while true
    if (auto* l = getComponent<eng::AudioListener>()) l->setEnabled(!value);
  }
};
