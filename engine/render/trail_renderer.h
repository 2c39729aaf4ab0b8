// TrailRenderer: a ribbon behind a moving object (vapour trails). While emitting, a point is
// added each time the object has moved minVertexDistance; every point lives `time` seconds and
// the ribbon narrows from startWidth to endWidth and fades from startColor to endColor along
// its age. When emitting stops, the drawn trail stays and fades out by itself. Points live in a
// fixed-capacity ring (maxPoints): the oldest is dropped when it is full.
#pragma once

#include <array>
#include <cstdint>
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
  // The least (or greatest) of one coordinate over the points, kept as points come and go: the
  // points that can still become the extreme once older ones go, their values rising (falling)
  // from the front, so the box needs no walk over every point each frame.
  struct Extreme {
    struct Entry {
      float value;
      std::uint32_t id;
    };
    std::vector<Entry> ring;
    int front = 0, size = 0;
    bool greatest = false;
    void reset(int capacity, bool isGreatest);
    void push(float v, std::uint32_t id);
    void drop(std::uint32_t id);  // the oldest point, with this id, has gone
    float value() const { return ring[static_cast<size_t>(front)].value; }
  };

  void push(const Vec3& p, float t);
  void dropOldest();
  void ensureRing();

  std::vector<Point> m_ring;
  int m_head = 0;  // index of the oldest point
  int m_count = 0;
  std::uint32_t m_oldestId = 0;         // ids count every point laid; the oldest live one's
  std::array<Extreme, 6> m_extremes{};  // least x, y, z, then greatest x, y, z
  Bounds m_bounds;
};

}  // namespace eng
