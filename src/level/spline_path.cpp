#include "src/level/spline_path.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/json_util.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"

using eng::Vec3;

namespace {
// Half the window over which the heading is measured: a car turns through a bend over about
// the length of a road segment instead of at its corner.
constexpr float kHeadingWindow = 10.0f;

// The point at distance `s` (0..length) along the polyline, the search starting from `segment`
// (1..last, kept for the next call): from one physics step to the next it moves a segment at most.
inline Vec3 pointAt(const Vec3* points, const float* distance, int last, float s, int& segment) {
  int i = segment;
  while (i < last && distance[i] < s) ++i;
  while (i > 1 && distance[i - 1] > s) --i;
  segment = i;
  const float seg = distance[i] - distance[i - 1];
  const float t = seg > 0 ? (s - distance[i - 1]) / seg : 0.0f;
  return points[i - 1] + (points[i] - points[i - 1]) * t;
}

// The yaw about y, then the pitch about the turned x axis, as euler(pitch, yaw, 0) gives them,
// built from the half-angle terms. The half angles come from the direction's own cosines and
// sines by the half-angle identities (each branch keeps its division well away from zero), so a
// heading costs a few square roots instead of an arc tangent, an arc sine and two sine-cosine
// pairs per car and physics step; a direction straight up or down, with no yaw to read, takes
// the angles themselves. `right` is the level unit vector to the right of the direction, as
// math::normalize of its level part turned a quarter gives it (zero for a direction straight up
// or down): the same length and quotients as the yaw's, so both come from one square root.
inline eng::Quat headingAndRight(const Vec3& d, Vec3& right) {
  const float dy = std::clamp(d.y, -1.0f, 1.0f);
  const float h = std::sqrt(d.x * d.x + d.z * d.z);
  if (!(h > 1e-6f)) {
    right = Vec3{0.0f, 0.0f, -0.0f};
    const float yaw = std::atan2(d.x, d.z), pitch = -std::asin(dy);
    const float cy = std::cos(yaw * 0.5f), sy = std::sin(yaw * 0.5f), cp = std::cos(pitch * 0.5f),
                sp = std::sin(pitch * 0.5f);
    return eng::Quat(cy * cp, cy * sp, sy * cp, -sy * sp);  // (w, x, y, z) of yaw(y) * pitch(x)
  }
  // Yaw: cos = z / h, sin = x / h; yaw in (-180, 180], so its half has a cosine >= 0.
  const float c = d.z / h, sn = d.x / h;
  right = h > 1e-5f ? Vec3{c, 0.0f, -sn} : Vec3{0.0f, 0.0f, -0.0f};
  float cy, sy;
  if (c >= 0) {
    cy = std::sqrt((1.0f + c) * 0.5f);
    sy = sn / (2.0f * cy);
  } else {
    sy = std::copysign(std::sqrt((1.0f - c) * 0.5f), sn);
    cy = sn / (2.0f * sy);
  }
  // Pitch = -asin(dy) lies within +-90 degrees: its cosine is sqrt(1 - dy^2) and its half has a
  // cosine of at least 0.7.
  const float cosPitch = std::sqrt(std::max(0.0f, 1.0f - dy * dy));
  const float cp = std::sqrt((1.0f + cosPitch) * 0.5f);
  const float sp = -dy / (2.0f * cp);
  return eng::Quat(cy * cp, cy * sp, sy * cp, -sy * sp);
}
}  // namespace

eng::Quat headingRotation(const Vec3& d) {
  Vec3 right;
  return headingAndRight(d, right);
}

void SplineComputer::setPoints(std::vector<Vec3> points) {
  static std::uint64_t revisions = 0;
  m_revision = ++revisions;
  m_points = std::move(points);
  m_distance.assign(m_points.size(), 0.0f);
  m_length = 0;
  m_segmentDirection.assign(m_points.size(), eng::math::forward());
  for (size_t i = 1; i < m_points.size(); ++i) {
    const Vec3 d = m_points[i] - m_points[i - 1];
    const float len = glm::length(d);
    m_length += len;
    m_distance[i] = m_length;
    if (len > 0) m_segmentDirection[i] = d / len;
  }
}

Vec3 SplineComputer::atDistance(float s) const {
  if (m_points.empty()) return Vec3(0.0f);
  if (m_length <= 0) return m_points.front();
  s = std::clamp(s, 0.0f, m_length);
  const auto it = std::upper_bound(m_distance.begin(), m_distance.end(), s);
  const size_t i = std::clamp<size_t>(static_cast<size_t>(it - m_distance.begin()), 1, m_points.size() - 1);
  const float seg = m_distance[i] - m_distance[i - 1];
  const float t = seg > 0 ? (s - m_distance[i - 1]) / seg : 0.0f;
  return m_points[i - 1] + (m_points[i] - m_points[i - 1]) * t;
}

// The search runs from the span's segment, as it was left (within the path's points).
void SplineComputer::findSpan(float s, Span& span) const {
  const int last = static_cast<int>(m_points.size()) - 1;
  int i = std::clamp(span.segment, 1, last);
  pointAt(m_points.data(), m_distance.data(), last, s, i);
  span.path = m_revision;
  span.segment = i;
  span.from = m_distance[static_cast<size_t>(i) - 1];
  span.to = m_distance[static_cast<size_t>(i)];
  span.run = span.to - span.from;
  span.start = m_points[static_cast<size_t>(i) - 1];
  span.delta = m_points[static_cast<size_t>(i)] - span.start;
}

namespace {
// The point at distance `s` on the span (from <= s <= to): pointAt's numbers.
inline Vec3 onSpan(const SplineComputer::Span& span, float s) {
  const float t = span.run > 0 ? (s - span.from) / span.run : 0.0f;
  return span.start + span.delta * t;
}
}  // namespace

// A window end at distance `s`, found as a search from the position's segment finds it. Inside
// its kept span that is the span itself whichever side the search came from; on a span's end
// (a point of the path) the side decides, so there the search is run.
Vec3 SplineComputer::windowPoint(float s, int segment, Span& span) const {
  if (span.path != m_revision || !(span.from < s && s < span.to)) {
    span.segment = segment;
    findSpan(s, span);
  }
  return onSpan(span, s);
}

int SplineComputer::evaluate(double percent, Cursor& cursor, Vec3& position, Vec3& direction) const {
  if (m_points.size() < 2 || m_length <= 0) {
    position = m_points.empty() ? Vec3(0.0f) : m_points.front();
    direction = eng::math::forward();
    return 0;
  }
  Span& span = cursor.at;
  const float s = static_cast<float>(std::clamp(percent, 0.0, 1.0)) * m_length;
  const float at = std::clamp(s, 0.0f, m_length);
  // A search from the span's segment ends there when the position lies within it.
  if (span.path != m_revision || !(span.from <= at && at <= span.to)) findSpan(at, span);
  position = onSpan(span, at);
  // The heading across the window around the position. A window within the position's own
  // segment (most of a straight stretch) is along that segment, worked out once.
  const float w = std::min(kHeadingWindow, m_length * 0.5f);
  const float a = std::clamp(std::clamp(s - w, 0.0f, m_length - 2 * w), 0.0f, m_length);
  const float b = std::clamp(a + 2 * w, 0.0f, m_length);
  if (span.from <= a && b <= span.to && span.to > span.from) {
    direction = m_segmentDirection[static_cast<size_t>(span.segment)];
    return span.segment;
  }
  const Vec3 d = windowPoint(b, span.segment, cursor.windowEnd) - windowPoint(a, span.segment, cursor.windowStart);
  const float len = glm::length(d);
  direction = len > 0 ? d / len : eng::math::forward();
  return 0;
}

Vec3 SplineComputer::evaluatePosition(double percent) const {
  return atDistance(static_cast<float>(std::clamp(percent, 0.0, 1.0)) * m_length);
}

Vec3 SplineComputer::evaluateDirection(double percent) const {
  if (m_length <= 0) return eng::math::forward();
  const float s = static_cast<float>(std::clamp(percent, 0.0, 1.0)) * m_length;
  const float w = std::min(kHeadingWindow, m_length * 0.5f);
  const float a = std::clamp(s - w, 0.0f, m_length - 2 * w), b = a + 2 * w;
  const Vec3 d = atDistance(b) - atDistance(a);
  const float len = glm::length(d);
  return len > 0 ? d / len : eng::math::forward();
}

void SplineFollower::setSpline(SplineComputer* path) {
  m_spline = path;
  place();
}

void SplineFollower::setDirection(int direction) {
  m_direction = direction < 0 ? -1 : 1;
  place();
}

void SplineFollower::setPercent(double percent) {
  m_percent = std::clamp(percent, 0.0, 1.0);
  place();
}

void SplineFollower::setFollow(bool on) {
  if (m_follow == on) return;
  m_follow = on;
  if (eng::Rigidbody* rb = body()) {
    const Vec3 v = velocity();
    rb->setKinematic(on);
    if (!on) {
      rb->setUseGravity(true);
      rb->setLinearVelocity(v);
    }
  }
}

Vec3 SplineFollower::velocity() const {
  const SplineComputer* s = m_spline.get();
  if (!s || !s->valid()) return Vec3(0.0f);
  return s->evaluateDirection(m_percent) * (followSpeed * static_cast<float>(m_direction));
}

eng::Rigidbody* SplineFollower::body() {
  if (!m_body) m_body = getComponent<eng::Rigidbody>();
  return m_body.get();
}

void SplineFollower::place() {
  const SplineComputer* s = m_spline.get();
  if (!s || !s->valid()) return;
  place(*s);
}

inline void SplineFollower::place(const SplineComputer& s) {
  Vec3 onPath, dir;
  const int along = s.evaluate(m_percent, m_cursor, onPath, dir);
  // Along one segment the heading and the lane's side stay the same from step to step: they are
  // worked out again only on a new segment, a turn of direction or another path.
  if (!along || along != m_headingSegment || m_direction != m_headingDirection || s.revision() != m_headingPath) {
    dir *= static_cast<float>(m_direction);
    m_heading = headingAndRight(dir, m_right);
    m_headingSegment = along;
    m_headingDirection = m_direction;
    m_headingPath = s.revision();
  }
  const Vec3 p = onPath + m_right * laneOffset + Vec3(0, heightOffset, 0);
  eng::Transform& t = gameObject().transform();
  t.setPosition(p);
  t.setRotation(m_heading);
}

void SplineFollower::fixedUpdate() {
  if (!m_follow) return;
  const SplineComputer* s = m_spline.get();
  if (!s || !s->valid()) return;
  // A body that arrived since the last step (first sight) is carried, not thrown, while the
  // follower drives it.
  eng::Rigidbody* rb = m_body.get();
  if (!rb) rb = body();
  if (rb && !rb->isKinematic()) rb->setKinematic(true);
  // The share of the path a step covers, kept while the speed and the path stay the same.
  if (followSpeed != m_stepSpeed || s->revision() != m_stepPath) {
    m_step = static_cast<double>(followSpeed) * eng::Time::kFixedDeltaTime / s->length();
    m_stepSpeed = followSpeed;
    m_stepPath = s->revision();
  }
  double p = m_percent + m_step * m_direction;
  bool wrapped = false;
  if (wrapMode == SplineWrap::Loop) {
    if (p > 1.0) {
      p -= 1.0;
      wrapped = true;
    }
    if (p < 0.0) {
      p += 1.0;
      wrapped = true;
    }
  }
  m_percent = std::clamp(p, 0.0, 1.0);
  place(*s);
  // Round an open road, the step from its end back to its start is a jump, not a drive: the body
  // is put there, so that it is not swept through everything between the two ends.
  if (wrapped && rb && rb->enabled() && s->points().front() != s->points().back())
    rb->teleport(transform().position(), transform().rotation());
}

void SplineFollower::describe(nlohmann::ordered_json& out) const {
  out["percent"] = eng::round3(static_cast<float>(m_percent));
  out["direction"] = m_direction;
  out["follow"] = m_follow;
}
