// The game camera rig of a game-play scene: shown during play, hidden while the first level's
// tutorial shows its own view.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

class CameraSystem : public eng::Component {
 public:
  static eng::Ref<CameraSystem> instance;  // the live rig; a second copy does not replace it

  void awake() override;
  void show(bool value);  // show or hide the rig's object
};
