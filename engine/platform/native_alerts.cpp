/*
 * Queues alerts and notes and logs each one. Both take their ids from one counter that starts at
 * 1, so an id is never shared between them.
 */
#include "engine/platform/native_alerts.h"

#include "engine/core/log.h"

namespace eng::platform {

// An empty button list gets a plain OK, so every queued alert can be answered. The history keeps
// its own copy.
int AlertQueue::show(std::string title, std::string message, std::vector<AlertButton> buttons) {
  if (buttons.empty()) buttons.push_back({"OK", {}});
  Alert a{++m_nextId, std::move(title), std::move(message), std::move(buttons)};
  log::info("Alert: " + a.title + " - " + a.message);
  history.push_back(a);
  m_alerts.push_back(std::move(a));
  return m_nextId;
}

void AlertQueue::note(std::string text, float seconds) {
  log::info("Note: " + text);
  m_notes.push_back({++m_nextId, std::move(text), seconds});
}

// Answers the front alert. An index outside its buttons still dismisses it, just without a
// callback.
bool AlertQueue::press(int buttonIndex) {
  if (m_alerts.empty()) return false;
  Alert a = std::move(m_alerts.front());
  m_alerts.erase(m_alerts.begin());
  // Out of the queue before the callback runs, so that the callback may raise the next alert.
  if (buttonIndex >= 0 && buttonIndex < static_cast<int>(a.buttons.size()) && a.buttons[buttonIndex].onPress)
    a.buttons[buttonIndex].onPress();
  return true;
}

void AlertQueue::update(float unscaledDt) {
  for (Note& n : m_notes) n.remaining -= unscaledDt;
  std::erase_if(m_notes, [](const Note& n) { return n.remaining <= 0; });
}

}  // namespace eng::platform
