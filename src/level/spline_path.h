// The path following that traffic rides on: a path through authored points (SplineComputer)
// and the follower that moves an object along it (SplineFollower).
//
// A path is measured by length, so a start position given as a fraction (0 = start, 1 = end)
// is the same distance along the road whatever the spacing of its points. Positions lie on the
// polyline itself (on the road that the landscape draws between the same points); the heading
// is the direction across a short window around the position, so a car turns smoothly through
// a bend instead of snapping at every point.
//
// The follower moves its object every physics step. Without a rigid body it writes the
// transform. With one it keeps the body kinematic while following, so the body is carried along
// the road exactly and pushes what it meets; switching the following off makes the body
// dynamic with the velocity it had on the road, so a car knocked by the plane tumbles away
// under gravity instead of stopping dead in the air.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class Rigidbody;
}

// The rotation that turns +z to the unit direction `d` without roll (a yaw, then a pitch), as
// math::euler(pitch, yaw, 0) gives it to within a few units of the last place.
eng::Quat headingRotation(const eng::Vec3& d);

class SplineComputer : public eng::Component {
 public:
  void setPoints(std::vector<eng::Vec3> points);  // fewer than two: a path of no length
  const std::vector<eng::Vec3>& points() const { return m_points; }
  bool valid() const { return m_length > 0; }
  float length() const { return m_length; }  // metres
  // Different for every setPoints of every path: what a follower worked out from the points
  // holds while it stays the same.
  std::uint64_t revision() const { return m_revision; }

  eng::Vec3 evaluatePosition(double percent) const;   // percent clamped to 0..1
  eng::Vec3 evaluateDirection(double percent) const;  // unit tangent, forward along the path
  // The segment a follower stands on, kept from one call to the next: while the position stays
  // within it, a position costs a division and a few products, with no search and no look-up.
  struct Span {
    std::uint64_t path = 0;              // the revision it was taken from; 0: none yet
    int segment = 1;                     // 1..last: from point segment - 1 to point segment
    float from = 0, to = 0;              // the distances at its ends
    float run = 0;                       // to - from
    eng::Vec3 start{0.0f}, delta{0.0f};  // its first point, and from there to its last
  };
  // What a follower keeps from one call to the next: the segments its position and the two
  // ends of its heading window stood on.
  struct Cursor {
    Span at, windowStart, windowEnd;
  };
  // Both at once for a follower: `cursor` is where the last call ended (any value is safe), so
  // moving along the path costs a step or two of search at most. Returns the segment when the
  // heading is that segment's own direction (the window around the position lies within it),
  // 0 when the window spans a corner.
  int evaluate(double percent, Cursor& cursor, eng::Vec3& position, eng::Vec3& direction) const;

 private:
  eng::Vec3 atDistance(float s) const;
  void findSpan(float s, Span& span) const;
  eng::Vec3 windowPoint(float s, int segment, Span& span) const;
  std::vector<eng::Vec3> m_points;
  std::vector<float> m_distance;              // from the start to each point
  std::vector<eng::Vec3> m_segmentDirection;  // [i]: unit direction from point i - 1 to point i
  float m_length = 0;
  std::uint64_t m_revision = 0;
};

enum class SplineWrap {
  Loop,  // past the end, start again at the other end
  Stop,  // stay at the end
};

class SplineFollower : public eng::Component {
 public:
  // Settings authored on the template.
  float followSpeed = 20.0f;  // metres per second along the path
  SplineWrap wrapMode = SplineWrap::Loop;
  float laneOffset = 0.0f;    // metres to the right of the centre line, in travel direction
  float heightOffset = 0.0f;  // metres above the path

  void setSpline(SplineComputer* path);
  SplineComputer* spline() const { return m_spline.get(); }
  void setDirection(int direction);  // +1 forward, -1 backward
  int direction() const { return m_direction; }
  void setPercent(double percent);  // places the object there at once
  double percent() const { return m_percent; }
  void setFollow(bool on);
  bool follow() const { return m_follow; }
  eng::Vec3 velocity() const;  // along the path, while following

  void fixedUpdate() override;
  void describe(nlohmann::ordered_json& out) const override;

 private:
  void place();
  void place(const SplineComputer& path);
  eng::Rigidbody* body();

  eng::Ref<SplineComputer> m_spline;
  eng::Ref<eng::Rigidbody> m_body;
  SplineComputer::Cursor m_cursor;
  int m_direction = 1;
  double m_percent = 0;
  bool m_follow = true;
  // The heading and the lane's side last worked out, and the segment (0: none, a corner) and
  // travel direction of the path they were for.
  eng::Quat m_heading{1, 0, 0, 0};
  eng::Vec3 m_right{0.0f};
  int m_headingSegment = 0;
  int m_headingDirection = 0;
  std::uint64_t m_headingPath = 0;  // the path's revision
  // The share of the path one physics step covers, for this speed along that path (a revision).
  double m_step = 0;
  float m_stepSpeed = 0;
  std::uint64_t m_stepPath = 0;
};
