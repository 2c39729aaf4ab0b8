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

// The rotation that turns +z to d (unit) without roll: the yaw about y, then the pitch about
// the turned x axis, as euler(pitch, yaw, 0) gives them, built from half-angle terms directly.
eng::Quat facing(const Vec3& d) {
  const float yaw = std::atan2(d.x, d.z), pitch = -std::asin(std::clamp(d.y, -1.0f, 1.0f));
  const float cy = std::cos(yaw * 0.5f), sy = std::sin(yaw * 0.5f), cp = std::cos(pitch * 0.5f),
              sp = std::sin(pitch * 0.5f);
  return eng::Quat(cy * cp, cy * sp, sy * cp, -sy * sp);  // (w, x, y, z) of yaw(y) * pitch(x)
}
}  // namespace

void SplineComputer::setPoints(std::vector<Vec3> points) {
  m_points = std::move(points);
  m_distance.assign(m_points.size(), 0.0f);
  m_length = 0;
  for (size_t i = 1; i < m_points.size(); ++i) {
    m_length += glm::length(m_points[i] - m_points[i - 1]);
    m_distance[i] = m_length;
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

Vec3 SplineComputer::atDistance(float s, int& segment) const {
  if (m_points.size() < 2 || m_length <= 0) return m_points.empty() ? Vec3(0.0f) : m_points.front();
  s = std::clamp(s, 0.0f, m_length);
  const int last = static_cast<int>(m_points.size()) - 1;
  int i = std::clamp(segment, 1, last);
  while (i < last && m_distance[static_cast<size_t>(i)] < s) ++i;
  while (i > 1 && m_distance[static_cast<size_t>(i) - 1] > s) --i;
  segment = i;
  const size_t k = static_cast<size_t>(i);
  const float seg = m_distance[k] - m_distance[k - 1];
  const float t = seg > 0 ? (s - m_distance[k - 1]) / seg : 0.0f;
  return m_points[k - 1] + (m_points[k] - m_points[k - 1]) * t;
}

void SplineComputer::evaluate(double percent, int& segment, Vec3& position, Vec3& direction) const {
  const float s = static_cast<float>(std::clamp(percent, 0.0, 1.0)) * m_length;
  position = atDistance(s, segment);
  if (m_length <= 0) {
    direction = eng::math::forward();
    return;
  }
  const float w = std::min(kHeadingWindow, m_length * 0.5f);
  const float a = std::clamp(s - w, 0.0f, m_length - 2 * w), b = a + 2 * w;
  int ia = segment, ib = segment;
  const Vec3 d = atDistance(b, ib) - atDistance(a, ia);
  const float len = glm::length(d);
  direction = len > 0 ? d / len : eng::math::forward();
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
  Vec3 onPath, dir;
  s->evaluate(m_percent, m_segment, onPath, dir);
  dir *= static_cast<float>(m_direction);
  const Vec3 flat = eng::math::normalize(Vec3(dir.x, 0, dir.z));
  const Vec3 right{flat.z, 0, -flat.x};
  const Vec3 p = onPath + right * laneOffset + Vec3(0, heightOffset, 0);
  eng::Transform& t = transform();
  t.setPosition(p);
  t.setRotation(facing(dir));
}

void SplineFollower::fixedUpdate() {
  if (!m_follow) return;
  const SplineComputer* s = m_spline.get();
  if (!s || !s->valid()) return;
  // A body that arrived since the last step (first sight) is carried, not thrown, while the
  // follower drives it.
  if (eng::Rigidbody* rb = body(); rb && !rb->isKinematic()) rb->setKinematic(true);
  const double step = static_cast<double>(followSpeed) * eng::Time::kFixedDeltaTime / s->length();
  double p = m_percent + step * m_direction;
  if (wrapMode == SplineWrap::Loop) {
    if (p > 1.0) p -= 1.0;
    if (p < 0.0) p += 1.0;
  }
  m_percent = std::clamp(p, 0.0, 1.0);
  place();
}

void SplineFollower::describe(nlohmann::ordered_json& out) const {
  out["percent"] = eng::round3(static_cast<float>(m_percent));
  out["direction"] = m_direction;
  out["follow"] = m_follow;
}
