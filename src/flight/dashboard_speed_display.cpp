/*
 * Turns the plane's movement between physics steps into a speed, which update() rounds and writes
 * to the label.
 */
#include "src/flight/dashboard_speed_display.h"

#include <cmath>
#include <cstdio>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "src/level/player_controller.h"

eng::GameObject* DashboardSpeedDisplay::findPlane() {
  if (eng::GameObject* p = m_Plane.get()) return p;
  if (PlayerController* pc = PlayerController::instance.get())
    m_Plane = &pc->gameObject();
  else
    m_Plane = world().findWithTag("Player");
  return m_Plane.get();
}

// Switched on, the label gets the speed in the same frame, not a stale figure.
void DashboardSpeedDisplay::onEnable() { m_Shown = -1; }

void DashboardSpeedDisplay::measure() {
  eng::GameObject* plane = findPlane();
  if (!plane) {
    m_Speed = 0;
    m_HasLast = false;
    return;
  }
  const eng::Vec3 p = plane->transform().position();
  const float dt = world().time().deltaTime;
  // After a step without a plane, the first only records a position; then 2 m in 0.02 s gives 360
  // km/h.
  if (m_HasLast && dt > 0) m_Speed = glm::length(p - m_LastPos) / dt * eng::math::kMpsToKmh;
  m_LastPos = p;
  m_HasLast = true;
}

void DashboardSpeedDisplay::update() {
  eng::ui::Text* t = label.get();
  if (!t) return;
  const long whole = std::lround(m_Speed);
  // Text is rebuilt only when the rounded speed or the label changes; the -1 from onEnable matches
  // no measured speed, so it forces a write.
  if (whole == m_Shown && t == m_ShownOn) return;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%ld KMH", whole);  // short: fits the string's own buffer
  t->text = buf;
  m_Shown = whole;
  m_ShownOn = t;
}
