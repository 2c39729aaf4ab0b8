// The tutorial view camera of the first level: placed by the plane each time it is shown.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

class CameraRotater : public eng::Component {
 public:
  static eng::Ref<CameraRotater> instance;  // the live one; a second copy does not replace it
  // Hidden until the tutorial shows it. The camera hides itself once it has registered: an
  // object built hidden would never be created, so `instance` would stay unset.
  bool startHidden = false;

  void awake() override;
  void onEnable() override;  // take up the tutorial pose by the current plane
  void show(bool value);     // show or hide the camera's object

 private:
  float viewHeight(const eng::Vec3& plane);  // -28, unless the ground there stands higher
};
