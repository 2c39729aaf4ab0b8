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
class Canvas;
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
  // The same from the camera's view and projection matrices.
  static Placement place(const eng::Mat4& view, const eng::Mat4& projection, const eng::Vec3& target,
                         eng::Vec2 canvasSize, eng::Vec2 margin);

  void lateUpdate() override;
  bool shown() const { return m_shown; }
  void describe(nlohmann::ordered_json& out) const override;
  const Placement& placement() const { return m_last; }

 private:
  void show(bool on);
  // What stays the same from frame to frame, looked up again only when it may have changed: the
  // main camera (while it stays alive, enabled and tagged so), the arrow's canvas (while the
  // arrow and the canvas stay the same objects) and the camera's projection (while its field of
  // view, clip planes and aspect stay the same).
  const eng::Camera* mainCamera();
  const eng::ui::Canvas* arrowCanvas(eng::ui::RectTransform* arrow);
  const eng::Mat4& projection(const eng::Camera& camera);
  eng::Ref<eng::Camera> m_camera;
  eng::Ref<eng::ui::RectTransform> m_canvasOf;
  eng::Ref<eng::ui::Canvas> m_canvas;
  struct ProjectionKey {
    float fov = -1, nearClip = -1, farClip = -1, aspect = -1;
    bool operator==(const ProjectionKey&) const = default;
  };
  ProjectionKey m_projectionKey;
  eng::Mat4 m_projection{1.0f};
  bool m_shown = true;
  int m_metres = -1;
  Placement m_last;
};
