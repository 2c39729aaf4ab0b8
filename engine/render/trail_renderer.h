// TrailRenderer: a ribbon behind a moving object (vapour trails). While emitting, a point is
// added each time the object has moved minVertexDistance; every point lives `time` seconds and
// the ribbon narrows from startWidth to endWidth and fades from startColor to endColor along
// its age. When emitting stops, the drawn trail stays and fades out by itself. Points live in a
// fixed-capacity ring (maxPoints): the oldest is dropped when it is full.
#pragma once

#include <vector>

#include "engine/render/renderer.h"

namespace eng {

class TrailRenderer : public Renderer {
 public:
  struct Point {
    Vec3 position{0.0f};
    float birth = 0;  // game time (scaled seconds) when laid down
  };

  bool emitting = true;
  float time = 5.0f;        // seconds a point lives
  float startWidth = 1.0f;  // at the object
  float endWidth = 0.0f;    // at the tail
  Color startColor = Color::white();
  Color endColor = Color::clear();
  float minVertexDistance = 0.5f;  // world units between points
  int maxPoints = 256;

  void clear();
  int pointCount() const { return m_count; }
  const Point& point(int i) const;  // 0 = oldest
  Vec3 headPosition() const;        // the object's position: the ribbon's live end
  float now() const;                // the clock the points' birth times use

  Bounds worldBounds() const override;
  bool hasGeometry() const override { return m_count > 0; }

  void onEnable() override;
  void lateUpdate() override;  // after every object has moved this frame
  void describe(nlohmann::ordered_json& out) const override;

 private:
  void push(const Vec3& p, float t);
  void ensureRing();

  std::vector<Point> m_ring;
  int m_head = 0;  // index of the oldest point
  int m_count = 0;
  Bounds m_bounds;
};

}  // namespace eng
