#include "tools/autopilot/autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "src/flight/fighter_center_control_system.h"
#include "src/level/checkpoint_manager.h"

namespace tools {
namespace {
namespace m = eng::math;

float clamp1(float v) { return std::clamp(v, -1.0f, 1.0f); }
float deg(float rad) { return rad * m::kRad2Deg; }

bool isDeadly(const eng::Collider* c) {
  const eng::GameObject& go = c->gameObject();
  return go.compareTag("Player Killer") || go.compareTag("Landmine");
}

}  // namespace

eng::Vec4 Autopilot::steer(const eng::Vec3& position, const eng::Quat& rotation, const eng::Vec3& aim,
                           float speedKmh) const {
  const eng::Vec3 toAim = aim - position;
  const float distance = glm::length(toAim);
  if (distance < 1e-3f) return {1, 0, 0, 0};
  const eng::Vec3 l = glm::inverse(rotation) * (toAim / distance);   // aim in the plane's frame
  const float offNose = m::angle(l, {0, 0, 1});

  float yaw = clamp1(deg(std::atan2(l.x, l.z)) / tuning.fullYawError);
  float pitch, roll;
  if (offNose < tuning.directAimCone) {
    // Nearly on the nose: wings level, aim with pitch and yaw.
    const eng::Vec3 right = rotation * eng::Vec3(1, 0, 0);
    const float bank = deg(std::asin(std::clamp(right.y, -1.0f, 1.0f)));   // + right wing up
    roll = clamp1(-bank / tuning.fullRollError);
    pitch = clamp1(-deg(std::atan2(l.y, l.z)) / tuning.fullPitchError);   // aim above: nose up (-)
  } else {
    // Roll the aim point into the plane's pitch plane above the canopy, then pull: pitch is this
    // model's fastest turn. Only an aim point almost straight below the canopy is pushed to.
    float phi = deg(std::atan2(l.x, l.y));   // from the canopy towards the right wing
    float side = 1.0f;                        // +1 aim above the canopy, -1 below
    if (phi > 150.0f) { phi -= 180.0f; side = -1.0f; }
    else if (phi < -150.0f) { phi += 180.0f; side = -1.0f; }
    roll = clamp1(-phi / tuning.fullRollError);            // aim to the right: roll right (-)
    // Pull while still rolling in, harder the closer the roll is to done: once rolled in, the
    // whole angle off the nose lies in the pitch plane.
    const float rolledIn = m::clamp01(1.0f - std::abs(phi) / 100.0f);
    pitch = -side * clamp1(offNose / tuning.fullPitchError) * rolledIn;
    yaw *= 0.5f;
  }

  // Throttle: the fastest speed whose turning circle still fits the turn left to make.
  // Turning at the pitch rate (with a margin) the circle has radius v / w; to swing the nose
  // through `offNose` over `distance` metres the circle may be at most distance / (2 sin).
  const float turn = std::clamp(offNose, 1.0f, 150.0f) * m::kDeg2Rad;
  const float fitRadius = distance / (2.0f * std::sin(std::min(turn, 1.5f)));
  const float rate = 55.0f * m::kDeg2Rad;
  const float wantKmh = std::clamp(std::min(fitRadius * rate * 3.6f, m_speedLimit), 220.0f, 1000.0f);
  const float throttle = wantKmh > speedKmh + 20.0f ? 1.0f : wantKmh < speedKmh - 20.0f ? -1.0f : 0.0f;
  return {throttle, yaw, pitch, roll};
}

eng::Vec3 Autopilot::chooseAim(const eng::Vec3& position, const eng::Vec3& forward) const {
  CheckpointManager* course = CheckpointManager::instance.get();
  Checkpoint* gate = course ? course->currentGate() : nullptr;
  if (!gate) {
    // No course (free mode, or finished): a wide, level circle at a safe height.
    eng::Vec3 flat = m::normalize({forward.x, 0, forward.z});
    if (flat == eng::Vec3(0.0f)) flat = {0, 0, 1};
    const eng::Vec3 ahead = m::euler(0, 8, 0) * flat * 600.0f;
    return {position.x + ahead.x, std::max(position.y, tuning.cruiseAltitude), position.z + ahead.z};
  }
  const eng::Transform& t = gate->transform();
  const eng::Vec3 g = t.position();
  const eng::Vec3 n = t.forward();                  // the gate's flying direction
  const float before = glm::dot(g - position, n);   // metres still to fly to the gate's plane
  const float lateral = glm::length((g - position) - n * before);
  if (before < 0.0f || (before < 60.0f && lateral > 40.0f)) {
    // Past the ring's plane beside it: fly out along its axis, climbing, and come back round
    // with room to turn (height is what keeps the turn-around away from the ground).
    return g - n * 900.0f + eng::Vec3(0, 200.0f, 0);
  }
  if (before < 60.0f) return g + n * 60.0f;   // committed: straight through the ring
  // Far out, aim at a point on the ring's axis before it so the plane arrives lined up; in
  // the last few hundred metres go for the centre itself (pure pursuit always reaches it).
  const float lead = std::clamp((before - 250.0f) * 0.4f, 0.0f, tuning.approachLead);
  return g - n * lead;
}

float Autopilot::speedForNextTurn(const eng::Vec3& position, float speedKmh) const {
  // The turn at the gate after the current one, flown at the pitch rate with a margin, caps the
  // speed there; braking sheds 50 km/h a second, so the cap now is that plus what can be shed
  // before the current gate.
  CheckpointManager* course = CheckpointManager::instance.get();
  Checkpoint* gate = course ? course->currentGate() : nullptr;
  Checkpoint* next = course ? course->nextGate() : nullptr;
  if (!gate || !next) return 1000.0f;
  const eng::Vec3 g = gate->transform().position();
  const eng::Vec3 leg = next->transform().position() - g;
  const eng::Vec3 arrive = g - position;
  const float legLength = glm::length(leg);
  const float turn = std::clamp(m::angle(arrive, leg), 1.0f, 150.0f) * m::kDeg2Rad;
  const float fitRadius = legLength / (2.0f * std::sin(std::min(turn, 1.5f)));
  const float atGate = fitRadius * 55.0f * m::kDeg2Rad * 3.6f;
  const float secondsToGate = glm::length(arrive) / std::max(speedKmh / 3.6f, 1.0f);
  return atGate + 50.0f * secondsToGate;
}

bool Autopilot::pathBlocked(const eng::Vec3& position, const eng::Vec3& velocity, float& clearance) const {
  auto* physics = world().findSubsystem<eng::PhysicsWorld>();
  if (!physics) return false;
  clearance = 1e9f;
  const float speed = glm::length(velocity);
  if (speed < 1.0f) return false;
  const eng::Vec3 dir = velocity / speed;

  // Sinking towards the ground: the height that a pull-up from here needs. The ground is a
  // surface, so it is felt with a ray.
  eng::RaycastHit hit;
  if (velocity.y < -5.0f && physics->raycast(position, {0, -1, 0}, tuning.groundMargin, hit) && hit.collider &&
      isDeadly(hit.collider)) {
    clearance = 0;
    return true;
  }

  // Look no further than just past the gate being flown to: the course keeps its ring clear,
  // and what stands behind it is the next leg's business.
  float horizon = tuning.lookAheadSeconds;
  if (CheckpointManager* course = CheckpointManager::instance.get())
    if (Checkpoint* gate = course->currentGate()) {
      const eng::Vec3 toGate = gate->transform().position() - position;
      if (glm::dot(toGate, velocity) > 0.0f) horizon = std::min(horizon, (glm::length(toGate) + 30.0f) / speed);
    }
  const float reach = speed * horizon;

  // Solid things on the path (ground, hills, masts, buildings): a sphere swept along it, started
  // ahead of the plane's own colliders.
  const float skip = 15.0f;
  if (reach > skip && physics->sphereCast(position + dir * skip, tuning.obstacleMargin, dir, reach - skip, hit) &&
      hit.collider && isDeadly(hit.collider)) {
    clearance = (hit.distance + skip) / speed;
    return true;
  }
  // Deadly trigger volumes (mines) are not seen by the sweep: sample the path.
  static thread_local std::vector<eng::Collider*> found;
  for (int k = 1; k <= 4; ++k) {
    const float t = horizon * static_cast<float>(k) / 4.0f;
    physics->overlapSphere(position + velocity * t, tuning.obstacleMargin, found, eng::kAllLayers, true);
    for (eng::Collider* c : found)
      if (c->isTrigger() && isDeadly(c) && !c->gameObject().transform().isChildOf(&transform())) {
        clearance = t;
        return true;
      }
  }
  return false;
}

void Autopilot::update() {
  const eng::Transform& t = transform();
  const eng::Vec3 pos = t.position();
  const eng::Vec3 fwd = t.forward();
  float speed = 500.0f;
  eng::Vec3 velocity = fwd * (speed / 3.6f);
  if (auto* body = getComponent<eng::Rigidbody>()) {
    const eng::Vec3 v = body->linearVelocity();
    if (glm::length(v) > 1.0f) {
      velocity = v;
      speed = glm::length(v) * 3.6f;
    }
  }

  m_speedLimit = speedForNextTurn(pos, speed);
  float clearance = 0;
  m_avoiding = pathBlocked(pos, velocity, clearance);
  if (m_avoiding) {
    // Something deadly on the path: climb away with the wings level, at full power.
    eng::Vec3 flat = m::normalize({fwd.x, 0, fwd.z});
    if (flat == eng::Vec3(0.0f)) flat = {0, 0, 1};
    m_aim = pos + flat * 150.0f + eng::Vec3(0, 300.0f, 0);
  } else {
    m_aim = chooseAim(pos, fwd);
  }
  const eng::Vec4 in = steer(pos, t.rotation(), m_aim, speed);
  publish(m_avoiding ? 1.0f : in.x, in.y, in.z, in.w);
  if (tuning.trace && ++m_frames % 30 == 0) {
    const CheckpointManager* course = CheckpointManager::instance.get();
    const Checkpoint* gate = course ? course->currentGate() : nullptr;
    const eng::Vec3 g = gate ? gate->transform().position() : eng::Vec3(0.0f);
    const eng::Vec3 l = glm::inverse(t.rotation()) * m::normalize(m_aim - pos);
    const eng::Vec3 right = t.right();
    char buf[420];
    std::snprintf(buf, sizeof buf,
                  "autopilot t=%.1f pos=(%.0f %.0f %.0f) fwd=(%.2f %.2f %.2f) kmh=%.0f gate=%d at (%.0f %.0f %.0f) "
                  "aim=(%.0f %.0f %.0f) avoid=%d in=(%.2f %.2f %.2f %.2f) local=(%.2f %.2f %.2f) rightY=%.2f",
                  world().time().time, pos.x, pos.y, pos.z, fwd.x, fwd.y, fwd.z, speed,
                  course ? course->currentCheckpoint : -1, g.x, g.y, g.z, m_aim.x, m_aim.y, m_aim.z, m_avoiding ? 1 : 0,
                  SpeedControlInput, YawInput, PitchInput, RollInput, l.x, l.y, l.z, right.y);
    eng::log::info(buf);
  }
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
  if (!pilot) pilot = plane->addComponent<Autopilot>();
  hub->m_AssistInputSystem = pilot;
  return pilot;
}

}  // namespace tools
