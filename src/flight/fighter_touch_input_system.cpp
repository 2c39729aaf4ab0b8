#include "src/flight/fighter_touch_input_system.h"

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "src/flight/bank_assist.h"
#include "src/flight/my_controls.h"

namespace Korvane::FighterGame {
namespace {
float holdAxis(bool positive, bool negative) { return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f); }
}  // namespace

void FighterTouchInputSystem::update() {
  MyControls* c = MyControls::instance.get();
  const bool live = c && c->isActiveAndEnabled();
  const float step = sensitive * world().time().deltaTime;
  using eng::math::moveTowards;
  m_Engine = moveTowards(m_Engine, live ? holdAxis(c->acceleratorHeld, c->brakesHeld) : 0.0f, step);
  m_Turn = moveTowards(m_Turn, live ? holdAxis(c->turnRightHeld, c->turnLeftHeld) : 0.0f, step);
  // Pitch "up" raises the nose, which is a negative pitch input.
  m_Pitch = moveTowards(m_Pitch, live ? holdAxis(c->pitchDownHeld, c->pitchUpHeld) : 0.0f, step);
  // Turning right banks right: the right wing goes down, a negative bank.
  const float roll = assistRoll(transform(), m_Turn, turnBankAngle, m_Levelling);
  publish(m_Engine, m_Turn, m_Pitch, roll);
  // The view button serves every scheme; this provider always runs, so it takes the request.
  if (c && c->viewRequested) {
    c->viewRequested = false;
    ChangeCameraViewEvent.invoke();
  }
}

}  // namespace Korvane::FighterGame
