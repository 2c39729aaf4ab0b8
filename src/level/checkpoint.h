// Checkpoint: one gate of the course. The gate object carries the gate's body (a mesh renderer)
// and at least three children, used by position: children 0 and 1 show while the gate is the
// one to fly through (`current`), child 2 while it is the preview of the one after (`next`).
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "src/data/enums.h"

namespace eng {
class MeshRenderer;
}

class Checkpoint : public eng::Component {
 public:
  CheckpointStatus status = CheckpointStatus::pending;
  bool isRevivable = false;          // passing it records the revive point
  eng::Ref<eng::MeshRenderer> body;  // the gate's mesh renderer; found on the object if unset

  void awake() override;

  void setAsPending();
  void setAsCurrent();
  void setAsNext();
  void setAsCompleted();
  void setAsInactive();

  void onTriggerEnter(eng::Collider& other) override;

 private:
  void showChild(int index, bool on);
  void setBody(bool on);
};
