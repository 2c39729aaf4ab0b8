// The plane's three contact watchers and the play-area boundary.
//
//   VehicleCollision  on the plane's kill trigger: a collider tagged "Player Killer" inside it
//                     crashes the plane (every step it stays; the death lock makes it once).
//   BodyCollision     on the plane's body collider: a "Landmine" touched (trigger or solid)
//                     sets off the landmine death; the mine is hidden 0.5 s later.
//   OutOfArea         on the play-area volume: any of the plane's "Fuselage", "Wing" or
//                     "Wheel" colliders leaving it ends the attempt as out of the area.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
}

class VehicleCollision : public eng::Component {
 public:
  void onTriggerStay(eng::Collider& other) override;
};

class BodyCollision : public eng::Component {
 public:
  bool triggerLock = false;  // from a landmine's touch until that landmine is hidden

  void onTriggerEnter(eng::Collider& other) override;
  void onCollisionEnter(const eng::Collision& c) override;

 private:
  void landmine(eng::GameObject& mine);
  eng::Routine hideLandmine(eng::Ref<eng::GameObject> mine);
};

class OutOfArea : public eng::Component {
 public:
  void onTriggerExit(eng::Collider& other) override;
};
