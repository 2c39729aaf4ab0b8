// AreaWarning: on the play-area volume (beside OutOfArea). While an attempt is playing and the
// player's plane is within `warningDistance` metres of the volume's side walls or its ceiling,
// the in-level screen shows a warning with the distance left and an arrow the way back (towards
// the area's middle, or down under the ceiling). Leaving the volume itself still ends the
// attempt as out of the area, as before; this only comes first.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

class AreaWarning : public eng::Component {
 public:
  float warningDistance = 400.0f;  // metres from the edge at which the warning appears

  void update() override;
  void onDisable() override;  // the warning goes with the volume

  // Metres from the position to the nearest side wall or the ceiling of the volume (negative
  // outside), and the way back as a screen angle for the plane's heading: 0 straight ahead,
  // positive to the left (counter-clockwise on screen), 180 down.
  struct Reading {
    float distance;
    float arrowDegrees;
  };
  Reading read(const eng::Vec3& planePosition, const eng::Vec3& planeForward) const;

 private:
  bool m_Shown = false;
};
