// GatePointer: when the current gate is outside the view, an arrow at the edge of the screen
// points the way to it, with the plane's distance to it in metres. It is drawn in the radar's
// colour for the current gate (the content's yellow) and hidden while the gate is on screen,
// while no gate is current (the tutorial, a finished course) and once the attempt has ended.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class Camera;
}
namespace eng::ui {
class RectTransform;
class Text;
}  // namespace eng::ui

class GatePointer : public eng::Component {
 public:
  eng::Ref<eng::ui::RectTransform> arrow;  // points up (+y) unrotated; placed from the canvas centre
  eng::Ref<eng::ui::Text> distance;        // "<metres> M"
  // Canvas units kept between the arrow and the screen's sides (x) and its top and bottom (y),
  // where the top bar and the speed read-out sit.
  eng::Vec2 margin{100.0f, 130.0f};

  struct Placement {
    bool offScreen = false;
    eng::Vec2 position{0.0f};  // canvas units from the centre, x right, y up
    float angle = 0;           // degrees counter-clockwise from up
  };
  // Where the arrow goes for a target seen through `camera` on a canvas of `canvasSize` units.
  static Placement place(const eng::Camera& camera, const eng::Vec3& target, eng::Vec2 canvasSize, eng::Vec2 margin);

  void lateUpdate() override;
  bool shown() const { return m_shown; }
  void describe(nlohmann::ordered_json& out) const override;
  const Placement& placement() const { return m_last; }

 private:
  void show(bool on);
  bool m_shown = true;
  int m_metres = -1;
  Placement m_last;
};
