// RadarDisplay: the drawing of the level's radar, the navigation component that Radar switches
// on and off. Heading-up: the plane sits at the centre pointing to the top, the world turns
// around it. Within `range` metres a mark lies at its true bearing and scaled distance; the
// current and next gates further away stay pinned to the rim, in their direction. Marks match
// the legend: the plane white, the current gate a solid yellow disc, the next gate a hollow
// white ring, mines red; traffic in range shows as small dots.
//
// Every mark is a widget made by the content; the display only moves, shows and hides them, so
// a frame of radar allocates nothing.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng::ui {
class RectTransform;
}

class RadarDisplay : public eng::Component {
 public:
  float range = 3000.0f;  // metres from the plane to the rim
  float radius = 100.0f;  // canvas units from the centre to the rim
  eng::Ref<eng::ui::RectTransform> currentGate;
  eng::Ref<eng::ui::RectTransform> nextGate;
  std::vector<eng::Ref<eng::ui::RectTransform>> mineMarks;     // a pool; mines beyond it are not shown
  std::vector<eng::Ref<eng::ui::RectTransform>> trafficMarks;  // a pool of dots

  // Where `point` lands on a heading-up radar around a plane at `plane` flying along `forward`,
  // in canvas units from the centre (x right, y up). With `pin`, a point out of range is put on
  // the rim; `inRange` tells whether it was within range.
  static eng::Vec2 toRadar(const eng::Vec3& plane, const eng::Vec3& forward, const eng::Vec3& point, float range,
                           float radius, bool pin, bool* inRange = nullptr);

  void onEnable() override;
  void lateUpdate() override;

 private:
  bool placeMark(eng::ui::RectTransform* mark, const eng::Vec3& plane, const eng::Vec3& forward, const eng::Vec3* point,
                 bool pin);
  bool maybeInRange(const eng::Vec3& plane, const eng::Vec3& point) const;  // false: surely out of range
  std::vector<eng::Ref<eng::GameObject>> m_mines;                           // the scene's mines, found once
  bool m_minesFound = false;
};
