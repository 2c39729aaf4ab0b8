// CheckpointManager: the course of a game-play scene, its gates in flying order.
//
// Exactly one gate is the one to fly through (`current`), the one after it is shown as a
// preview (`next`), the rest are hidden. Each gate passed advances the counter on the in-level
// screen, raises a "Checkpoint Complete" notification and the checkpoint sound; the last one
// completes the level. A scene object: it registers as `instance` only when no live course
// exists and dies with its scene.
//
// For the autopilot: currentGate() and nextGate() give the gates to fly to (nullptr when there
// is none); their transforms are the gate centres, their forward axes the flying direction.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "src/level/checkpoint.h"
#include "src/level/revive_point.h"

class CheckpointManager : public eng::Component {
 public:
  static inline eng::Ref<CheckpointManager> instance;
  // The revive-point record of the current scene: fresh (unset) with every load of a level.
  static inline std::shared_ptr<RevivePoint> revivePoint = std::make_shared<RevivePoint>();

  std::vector<eng::Ref<Checkpoint>> checkpoints;  // flying order; authored with the scene
  std::int32_t currentCheckpoint = 0;             // gates passed so far

  void awake() override;
  void onFirstFrame() override;  // first run of the scene: level 1 hides its gates
  void fixedUpdate() override;

  void start();  // (re)start the course from the first gate
  void checkpointComplete(Checkpoint& checkpoint);
  void showData();  // "<passed>/<total>" on the in-level screen

  Checkpoint* currentGate() const;
  Checkpoint* nextGate() const;
  int gateCount() const { return static_cast<int>(checkpoints.size()); }

 private:
  Checkpoint* gate(int index) const;
  void recordRevivePoint();
};
