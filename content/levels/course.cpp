#include "content/levels/course.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace content::levels {
namespace {

using eng::Vec3;

struct Row {
  int gates;
  float spacing, radius, wiggle;
  int wiggles;
  float altitude, heightSwing;
  int heightWaves;
  float startAngle;
  bool clockwise;
  float gateRadius;
};

// Level 1 is a wide, level loop with big rings; every level after it adds gates, swings the
// loop harder and more often (tighter turns), climbs and dives more, and shrinks the rings.
constexpr std::array<Row, 10> kRows{{
    //  gates spacing radius wiggle n  alt  swing waves start  cw   ring
    {7, 800, 3000, 0.00f, 0, 170, 0, 0, 180, true, 30},
    {9, 800, 2900, 0.06f, 3, 180, 20, 2, 90, false, 28},
    {10, 700, 2800, 0.10f, 4, 200, 35, 3, 0, true, 26},
    {10, 600, 2700, 0.12f, 5, 190, 45, 3, 270, false, 24},
    {13, 600, 2900, 0.14f, 5, 230, 60, 4, 45, true, 23},
    {15, 580, 3000, 0.15f, 6, 220, 65, 4, 135, false, 22},
    {18, 560, 3100, 0.16f, 6, 230, 70, 5, 225, true, 21},
    {22, 550, 3200, 0.16f, 7, 240, 75, 5, 315, false, 20},
    {20, 530, 3100, 0.17f, 7, 230, 80, 6, 60, true, 19},
    {20, 520, 3000, 0.17f, 7, 240, 90, 6, 200, false, 18},
}};

CourseDesign makeCourse(int n) {
  CourseDesign c;
  if (n < 1 || n > 10) {
    // Free mode: no course, a start with a long clear run ahead.
    c.number = 0;
    c.start = {0, 260, -2500};
    c.startHeading = 0;
    return c;
  }
  const Row& r = kRows[static_cast<size_t>(n - 1)];
  c.number = n;
  c.gates = r.gates;
  c.spacing = r.spacing;
  c.radius = r.radius;
  c.wiggle = r.wiggle;
  c.wiggles = r.wiggles;
  c.altitude = r.altitude;
  c.heightSwing = r.heightSwing;
  c.heightWaves = r.heightWaves;
  c.startAngle = r.startAngle;
  c.clockwise = r.clockwise;
  c.gateRadius = r.gateRadius;
  c.revivableEvery = 4;
  // Level 1's tutorial runs about 15 s with the plane already flying straight at cruise speed
  // (its body is released 7 s into the scene): the first gate lies beyond that drift.
  c.leadIn = n == 1 ? 2600.0f : 1000.0f;
  c.startDrift = n == 1 ? 2100.0f : 0.0f;
  const Vec3 g0 = loopPoint(c, 0);
  const Vec3 ahead = loopPoint(c, 5);
  Vec3 dir = ahead - g0;
  dir.y = 0;
  dir = glm::normalize(dir);
  c.start = g0 - dir * c.leadIn;
  c.start.y = g0.y;
  c.startHeading = std::atan2(dir.x, dir.z) * eng::math::kRad2Deg;
  return c;
}

float wrap180(float a) {
  a = std::fmod(a + 180.0f, 360.0f);
  if (a < 0) a += 360.0f;
  return a - 180.0f;
}

// Angle round the loop (radians) for a distance along it, by walking the curve finely from
// the first gate. A walker asked for farther and farther distances carries on from where it
// stopped: the same steps a fresh walk takes, so the same angles, without walking the loop
// again from its start for every gate.
class LoopWalker {
 public:
  explicit LoopWalker(const CourseDesign& c)
      : m_c(c), m_dir(c.clockwise ? 1.0f : -1.0f), m_t(c.startAngle * eng::math::kDeg2Rad), m_p(point(m_t)) {}
  float angleAt(float along) {  // along never less than in the previous call
    while (m_walked < along) {
      const Vec3 q = point(m_t + m_dir * kStep);
      m_walked += glm::length(q - m_p);
      m_p = q;
      m_t += m_dir * kStep;
    }
    return m_t;
  }

 private:
  static constexpr float kStep = 0.0005f;
  Vec3 point(float a) const {
    const float rho = m_c.radius * (1.0f + m_c.wiggle * std::sin(static_cast<float>(m_c.wiggles) * a));
    return Vec3(rho * std::sin(a), 0, rho * std::cos(a));
  }
  const CourseDesign& m_c;
  float m_dir, m_t;
  Vec3 m_p;
  float m_walked = 0;
};

// The loop's point at angle t.
Vec3 pointAtAngle(const CourseDesign& c, float t) {
  const float rho = c.radius * (1.0f + c.wiggle * std::sin(static_cast<float>(c.wiggles) * t));
  const float y = c.altitude + c.heightSwing * std::sin(static_cast<float>(c.heightWaves) * t);
  return {rho * std::sin(t), y, rho * std::cos(t)};
}

struct Flight {
  std::vector<std::vector<Vec3>> samples;  // one line per sample step
  std::vector<Vec3> gates;
  std::vector<float> arrivalHeading;
  FlightEstimate estimate;
};

// Flies the ideal line: pure pursuit of each gate at the design plane's cruise speed with its
// yaw rate as the only limit; height changes spread evenly over each leg's ground distance.
Flight fly(const CourseDesign& c, std::initializer_list<float> sampleSteps) {
  Flight f;
  // Each line's sample step, and the metres flown since its last point.
  struct Line {
    float step;
    float since = 0;
  };
  std::vector<Line> lines;
  lines.reserve(sampleSteps.size());
  for (float step : sampleSteps) lines.push_back({step});
  const float v = designEnvelope().cruiseMps();
  const float w = designEnvelope().yawRate;
  const float dt = 0.01f;
  Vec3 pos = c.start;
  float heading = c.startHeading;
  f.samples.assign(lines.size(), {pos});
  Vec3 prevGate = c.start;
  LoopWalker loop(c);
  for (int i = 0; i < c.gates; ++i) {
    const Vec3 gate = pointAtAngle(c, loop.angleAt(c.spacing * static_cast<float>(i)));
    f.gates.push_back(gate);
    const float startHeading = heading;
    float turned = 0;
    float prevDist = 1e9f;
    const float legGround = std::hypot(gate.x - prevGate.x, gate.z - prevGate.z);
    const float climb = gate.y - prevGate.y;
    for (int guard = 0; guard < 400000; ++guard) {
      const float dx = gate.x - pos.x, dz = gate.z - pos.z;
      const float dist = std::sqrt(dx * dx + dz * dz);
      if (dist < 1.0f || dist > prevDist) {
        if (dist > c.gateRadius * 0.5f && dist > 1.0f) f.estimate.reachable = false;
        break;
      }
      prevDist = dist;
      const float bearing = wrap180(std::atan2(dx, dz) * eng::math::kRad2Deg - heading);
      const float step = std::clamp(bearing, -w * dt, w * dt);
      heading += step;
      turned += std::fabs(step);
      if (turned > 360.0f) {
        f.estimate.reachable = false;
        break;
      }
      const float ds = v * dt;
      const float dy = legGround > 1 ? climb * ds / legGround : 0.0f;
      pos += headingVector(heading) * ds;
      pos.y += dy;
      f.estimate.pathLength += std::sqrt(ds * ds + dy * dy);
      for (size_t k = 0; k < lines.size(); ++k) {
        lines[k].since += ds;
        if (lines[k].since >= lines[k].step) {
          f.samples[k].push_back(pos);
          lines[k].since = 0;
        }
      }
    }
    pos.y = gate.y;
    f.estimate.worstTurn = std::max(f.estimate.worstTurn, std::fabs(wrap180(heading - startHeading)));
    f.arrivalHeading.push_back(heading);
    for (auto& line : f.samples) line.push_back(gate);
    prevGate = gate;
  }
  f.estimate.timedLength = std::max(0.0f, f.estimate.pathLength - c.startDrift);
  // Level 1's body is released during its tutorial, before the clock starts.
  const float held = c.startDrift > 0 ? 0.0f : kHeldSeconds;
  f.estimate.seconds = held + f.estimate.timedLength / v;
  return f;
}

}  // namespace

const Korvane::FighterGame::FlightEnvelope& designEnvelope() { return Korvane::FighterGame::flightEnvelope(0); }

eng::Vec3 headingVector(float headingDeg) {
  const float a = headingDeg * eng::math::kDeg2Rad;
  return {std::sin(a), 0.0f, std::cos(a)};
}

eng::Vec3 loopPoint(const CourseDesign& c, float along) { return pointAtAngle(c, LoopWalker(c).angleAt(along)); }

const CourseDesign& course(int levelNumber) {
  static const std::array<CourseDesign, 11> table = [] {
    std::array<CourseDesign, 11> t;
    for (int i = 0; i <= 10; ++i) t[static_cast<size_t>(i)] = makeCourse(i);
    return t;
  }();
  return table[static_cast<size_t>(std::clamp(levelNumber, 0, 10))];
}

namespace {
std::vector<GatePose> posesOf(const CourseDesign& c, const Flight& f) {
  std::vector<GatePose> out;
  Vec3 prev = c.start;
  for (size_t i = 0; i < f.gates.size(); ++i) {
    GatePose p;
    p.position = f.gates[i];
    p.heading = f.arrivalHeading[i];
    const float ground = std::hypot(p.position.x - prev.x, p.position.z - prev.z);
    p.pitch = -std::atan2(p.position.y - prev.y, std::max(ground, 1.0f)) * eng::math::kRad2Deg;
    p.revivable = c.revivableEvery > 0 && (static_cast<int>(i) + 1) % c.revivableEvery == 0;
    out.push_back(p);
    prev = p.position;
  }
  return out;
}
}  // namespace

std::vector<GatePose> gatePoses(const CourseDesign& c) { return posesOf(c, fly(c, {})); }

CourseFlight flyCourse(const CourseDesign& c, std::initializer_list<float> steps) {
  Flight f = fly(c, steps);
  return {posesOf(c, f), std::move(f.samples)};
}

FlightEstimate perfectFlight(const CourseDesign& c) { return fly(c, {}).estimate; }

std::vector<eng::Vec3> idealLine(const CourseDesign& c, float step) { return std::move(fly(c, {step}).samples[0]); }

}  // namespace content::levels
