#include "tools/autopilot/autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "src/flight/fighter_center_control_system.h"
#include "src/flight/fighter_simple_flight_system.h"
#include "src/level/checkpoint.h"
#include "src/level/checkpoint_manager.h"
#include "tools/autopilot/hazards.h"

namespace tools {
namespace {
namespace m = eng::math;
using pilot::approachDirection;
using pilot::distanceBefore;

constexpr float kMinLead = 40.0f;   // metres: the aim never sits closer ahead on a gate's axis
constexpr float kMaxClimb = 60.0f;  // degrees: the steepest climb the ground may ask for

eng::Vec3 flatUnit(const eng::Vec3& v, const eng::Vec3& fallback) {
  const eng::Vec3 f{v.x, 0, v.z};
  const float l = glm::length(f);
  return l > 1e-4f ? f / l : fallback;
}

// The component of `v` across `axis`, unit, or zero when `v` lies along it.
eng::Vec3 across(const eng::Vec3& v, const eng::Vec3& axis, float minSin) {
  const eng::Vec3 c = v - axis * glm::dot(v, axis);
  const float l = glm::length(c);
  return l > minSin ? c / l : eng::Vec3(0.0f);
}

}  // namespace

Autopilot::Autopilot() = default;
Autopilot::~Autopilot() = default;

eng::Vec3 Autopilot::aimPoint() const { return transform().position() + m_want * 200.0f; }

float Autopilot::planeRadius() const {
  // The plane's outline from its solid colliders, measured while it sits level at the start.
  std::vector<eng::Collider*> colliders;
  gameObject().getComponentsInChildren(colliders);
  const eng::Vec3 c = transform().position();
  float r = 0;
  for (const eng::Collider* col : colliders) {
    if (col->isTrigger()) continue;
    const eng::Aabb b = col->bounds();
    const eng::Vec3 far = glm::max(glm::abs(b.min - c), glm::abs(b.max - c));
    r = std::max(r, glm::length(eng::Vec3(far.x, far.y * 0.5f, far.z * 0.5f)));
  }
  return std::clamp(r, 4.0f, 16.0f);
}

void Autopilot::planLegs(const CheckpointManager& course) {
  // What the legs ahead ask of the speed depends on the gates alone (they stand still, as
  // authored with the scene) and on the plane's turn rate: worked out when either changes.
  const int n = course.gateCount();
  const int from = course.currentCheckpoint;
  const Checkpoint* first = from >= 0 && from < n ? course.checkpoints[static_cast<size_t>(from)].get() : nullptr;
  Legs& l = m_legs;
  if (l.course == &course && l.from == from && l.gates == n && l.first == first && l.pitchRate == m_envelope.pitchRate)
    return;
  l = Legs{};
  l.course = &course;
  l.from = from;
  l.gates = n;
  l.first = first;
  l.pitchRate = m_envelope.pitchRate;
  eng::Vec3 previous{0.0f};
  for (int j = from; j < std::min(n - 1, from + kLegsAhead); ++j) {
    const Checkpoint* a = course.checkpoints[static_cast<size_t>(j)].get();
    const Checkpoint* b = course.checkpoints[static_cast<size_t>(j) + 1].get();
    if (!a || !b) break;
    const eng::Vec3 ga = a->transform().position(), na = a->transform().forward();
    const eng::Vec3 gb = b->transform().position(), nb = b->transform().forward();
    Leg& leg = l.legs[static_cast<size_t>(l.count)];
    leg.gate = ga;
    leg.fromPrevious = l.count > 0 ? glm::length(ga - previous) : 0.0f;
    previous = ga;
    const float length = glm::length(gb - ga);
    const eng::Vec3 into = approachDirection(ga, gb, nb, kMinLead);
    if (l.count == 0) {
      l.gateForward = na;
      l.second = b;
      l.intoSecond = into;
    }
    const float turn = std::max(m::angle(na, nb), m::angle(na, into)) * m::kDeg2Rad;
    const float radius = 0.45f * length / std::max(turn, 0.25f);
    leg.speed = pilot::speedForRadius(m_envelope, radius);
    ++l.count;
  }
}

float Autopilot::speedForCourse(const eng::Vec3& pos, float kmh) const {
  // Each turn after a gate must fit the leg it leads into: turning through `turn` radians
  // within a good part of the leg needs a radius of at most that part / turn. The speed now may
  // exceed that turn's speed by what braking sheds before getting there. The legs are those
  // planCourse() has just brought up to date.
  const float v = std::max(kmh / eng::math::kMpsToKmh, 10.0f);
  float allowed = m_envelope.maxSpeed * 0.92f;
  float distance = 0;
  for (int t = 0; t < m_legs.count; ++t) {
    const Leg& leg = m_legs.legs[static_cast<size_t>(t)];
    distance += t == 0 ? glm::length(leg.gate - pos) : leg.fromPrevious;
    allowed = std::min(allowed, leg.speed + pilot::acceleration(m_envelope) * distance / v);
  }
  return std::clamp(allowed, m_envelope.minSpeed + 40.0f, m_envelope.maxSpeed * 0.92f);
}

Autopilot::Plan Autopilot::planCourse(const CheckpointManager& course, const eng::Vec3& pos, const eng::Vec3& fwd,
                                      float kmh) {
  Plan p;
  const Checkpoint* gate = course.currentGate();
  if (course.currentCheckpoint != m_gateIndex) {
    m_gateIndex = course.currentCheckpoint;
    m_goAround = false;
  }
  if (!gate) {
    // The course has not begun (level 1's tutorial) or is done: straight and level.
    p.want = flatUnit(fwd, {0, 0, 1});
    p.kmh = m_envelope.neutralSpeed;
    return p;
  }
  // The gate's pose and the way into the next one, as the legs ahead last read them.
  planLegs(course);
  const bool known = m_legs.count > 0 && m_legs.first == gate;
  const eng::Vec3 g = known ? m_legs.legs[0].gate : gate->transform().position();
  const eng::Vec3 n = known ? m_legs.gateForward : gate->transform().forward();
  const float radius = pilot::turnRadius(m_envelope, kmh);
  const float before = distanceBefore(pos, g, n);

  // Past the ring's plane with the gate still to pass: the ring was missed. Fly out along its
  // axis, to the side already taken, until there is room to turn and line up again.
  if (!m_goAround && before < -4.0f) {
    m_goAround = true;
    ++m_goArounds;
  }
  if (m_goAround && before > 2.5f * radius + 250.0f) m_goAround = false;

  if (m_goAround) {
    eng::Vec3 side = across(flatUnit(pos - g, {1, 0, 0}), n, 0.1f);
    if (side == eng::Vec3(0.0f)) side = glm::normalize(glm::cross(eng::Vec3(0, 1, 0), n));
    eng::Vec3 out = g - n * (2.5f * radius + 400.0f) + side * (2.0f * radius);
    out.y = std::max(g.y, pos.y);
    p.want = m::normalize(out - pos);
    p.kmh = std::min(pilot::speedForRadius(m_envelope, 180.0f), m_envelope.maxSpeed * 0.8f);
    return p;
  }

  p.want = approachDirection(pos, g, n, kMinLead);
  p.kmh = speedForCourse(pos, kmh);
  p.approaching = before > 0.0f;
  p.toGate = before;
  // Roll the canopy towards the turn after this gate, so it begins as a pull.
  if (const Checkpoint* next = course.nextGate()) {
    const eng::Vec3 after = known && next == m_legs.second ? m_legs.intoSecond
                                                           : approachDirection(g, next->transform().position(),
                                                                               next->transform().forward(), kMinLead);
    p.preferredUp = across(after, fwd, std::sin(6.0f * m::kDeg2Rad));
  }
  return p;
}

Autopilot::Plan Autopilot::planFree(const eng::Vec3& pos, const eng::Vec3& fwd) const {
  // A wide circle round the middle of the map, anticlockwise seen from above, at a safe height.
  Plan p;
  const eng::Vec3 radial = flatUnit(pos, flatUnit(fwd, {0, 0, 1}));
  const eng::Vec3 tangent = glm::cross(radial, eng::Vec3(0, 1, 0));
  const float r = glm::length(eng::Vec3(pos.x, 0, pos.z));
  const float outward = std::clamp((r - tuning.freeRadius) / 800.0f, -1.0f, 1.0f);
  const float climb = std::clamp((tuning.cruiseAltitude - pos.y) / 400.0f, -0.4f, 0.4f);
  p.want = m::normalize(tangent - radial * outward + eng::Vec3(0, climb, 0));
  p.kmh = m_envelope.neutralSpeed * 1.2f;
  return p;
}

void Autopilot::update() {
  if (!m_flight) {
    m_flight = getComponent<Korvane::FighterGame::FighterSimpleFlightSystem>();
    if (!m_flight) return;
    m_radius = planeRadius();
  }
  if (!m_hazards)
    if (auto* physics = world().findSubsystem<eng::PhysicsWorld>()) {
      m_hazards = std::make_unique<pilot::Hazards>(*physics, transform());
      m_hazards->collectObstacles(world());
      m_hazards->collectGround(world());
    }
  const Korvane::FighterGame::FighterSimpleFlightSystem& flight = *m_flight.get();
  m_envelope = flight.envelope();
  const eng::Vec3 pos = transform().position();
  const eng::Quat commanded = flight.m_TargetRotation;
  const eng::Vec3 fwd = commanded * eng::Vec3(0, 0, 1);
  const float kmh = flight.m_CurrentFlightSpeed;
  const float speed = kmh / eng::math::kMpsToKmh;

  const CheckpointManager* course = CheckpointManager::instance.get();
  Plan plan = course && !tuning.loiter ? planCourse(*course, pos, fwd, kmh) : planFree(pos, fwd);

  if (m_isForced) {
    plan = Plan{};
    plan.want = m::normalize(m_forced - pos);
    plan.kmh = m_envelope.maxSpeed;
  }

  // Safety first: over the ground, round what stands in the air.
  m_avoiding = false;
  if (m_hazards && !m_isForced) {
    const float clearance = tuning.groundClearance;
    // Up to the ring being flown to and a little past it, not further: the course keeps the
    // ground well below its line, and beyond the ring the path turns away from the straight
    // line the check follows (hills off to the side would push the plane over the ring).
    float look = tuning.groundLookAhead;
    if (plan.approaching) look = std::clamp((plan.toGate + 80.0f) / std::max(speed, 1.0f), 1.2f, look);
    // Only a climb above the one already wanted matters: the ground below that is not measured.
    const float wantClimb = std::asin(std::clamp(plan.want.y, -1.0f, 1.0f)) * m::kRad2Deg;
    const float climb =
        std::max(m_hazards->climbForGround(pos, plan.want, speed, clearance, look, wantClimb),
                 m_hazards->climbForGround(pos, transform().forward(), speed, clearance, look * 0.5f, wantClimb));
    if (climb > wantClimb) {
      plan.want = pilot::climbAtLeast(plan.want, std::min(climb, kMaxClimb));
      m_avoiding = true;
    }
    bool bent = false;
    plan.want = m_hazards->avoidObstacles(pos, plan.want, speed, m_radius + tuning.obstacleMargin,
                                          tuning.obstacleLookAhead, bent);
    m_avoiding = m_avoiding || bent;
  }
  m_want = plan.want;
  m_targetKmh = plan.kmh;

  pilot::Inputs in = pilot::steer(commanded, plan.want, plan.preferredUp, m_envelope);
  in.throttle = pilot::throttleFor(plan.kmh, kmh, m_envelope);
  publish(in.throttle, in.yaw, in.pitch, in.roll);
  if (tuning.trace && ++m_frames % 30 == 0) traceLine(pos, fwd, kmh, course);
}

void Autopilot::traceLine(const eng::Vec3& pos, const eng::Vec3& fwd, float kmh,
                          const CheckpointManager* course) const {
  const Checkpoint* gate = course ? course->currentGate() : nullptr;
  const eng::Vec3 g = gate ? gate->transform().position() : eng::Vec3(0.0f);
  const eng::Vec3 n = gate ? gate->transform().forward() : eng::Vec3(0, 0, 1);
  const eng::Vec3 aim = aimPoint();
  const eng::Vec3 l = glm::inverse(m_flight->m_TargetRotation) * m_want;
  const float bank = std::asin(std::clamp(transform().right().y, -1.0f, 1.0f)) * m::kRad2Deg;  // + right wing up
  char buf[480];
  std::snprintf(
      buf, sizeof buf,
      "autopilot t=%.1f pos=(%.0f %.0f %.0f) fwd=(%.2f %.2f %.2f) kmh=%.0f want=%.0f gate=%d at (%.0f %.0f %.0f) "
      "before=%.0f off=%.1f aim=(%.0f %.0f %.0f) avoid=%d around=%d in=(%.2f %.2f %.2f %.2f) local=(%.2f %.2f %.2f) "
      "bank=%.0f",
      world().time().time, pos.x, pos.y, pos.z, fwd.x, fwd.y, fwd.z, kmh, m_targetKmh,
      course ? course->currentCheckpoint : -1, g.x, g.y, g.z, gate ? distanceBefore(pos, g, n) : 0.0f,
      gate ? pilot::offAxis(pos, g, n) : 0.0f, aim.x, aim.y, aim.z, m_avoiding ? 1 : 0, m_goAround ? 1 : 0,
      SpeedControlInput, YawInput, PitchInput, RollInput, l.x, l.y, l.z, bank);
  eng::log::info(buf);
}

Autopilot* engageAutopilot(eng::World& world) {
  eng::GameObject* plane = world.findWithTag("Player");
  if (!plane) return nullptr;
  auto* hub = plane->getComponent<Korvane::FighterGame::FighterCenterControlSystem>();
  if (!hub) return nullptr;
  // The autopilot flies alone: the player's providers are switched off (the touch and tilt
  // schemes hold a bank of their own, which would fight its roll).
  std::vector<Korvane::FighterGame::FighterBaseInputSystem*> providers;
  plane->getComponents(providers);
  for (auto* p : providers)
    if (!dynamic_cast<Autopilot*>(p)) p->setEnabled(false);
  Autopilot* pilot = plane->getComponent<Autopilot>();
  if (!pilot) {
    pilot = plane->addComponent<Autopilot>();
    pilot->tuning.trace = std::getenv("ZINDREL_AUTOPILOT_TRACE") != nullptr;
  }
  hub->m_AssistInputSystem = pilot;
  return pilot;
}

}  // namespace tools
