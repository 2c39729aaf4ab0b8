// Native alerts: a titled message with buttons, drawn in-game over everything and never
// blocking the frame loop; and short notes that need no answer and fade on their own.
//
// AlertQueue is the model every implementation shares: alerts are answered one at a time in
// the order they were raised (the front one is shown), notes are listed until they expire.
// The desktop draws the queue with the UI widgets (alert_overlay.h); tests answer it directly.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng::platform {

struct AlertButton {
  std::string label;
  std::function<void()> onPress;  // may be empty
};

struct Alert {
  int id = 0;
  std::string title;
  std::string message;
  std::vector<AlertButton> buttons;  // at least one ("OK")
};

struct Note {
  int id = 0;
  std::string text;
  float remaining = 0;  // seconds of real time left on screen
};

class NativeAlerts {
 public:
  virtual ~NativeAlerts() = default;
  virtual int show(std::string title, std::string message, std::vector<AlertButton> buttons = {}) = 0;
  virtual void note(std::string text, float seconds = 3.0f) = 0;
};

class AlertQueue : public NativeAlerts {
 public:
  int show(std::string title, std::string message, std::vector<AlertButton> buttons = {}) override;
  void note(std::string text, float seconds = 3.0f) override;

  const Alert* current() const { return m_alerts.empty() ? nullptr : &m_alerts.front(); }
  int pendingCount() const { return static_cast<int>(m_alerts.size()); }
  bool press(int buttonIndex);  // answers the current alert; false when there is none
  const std::vector<Note>& notes() const { return m_notes; }
  void update(float unscaledDt);  // ages the notes
  std::vector<Alert> history;     // every alert shown, for tests and the scenario dump

 private:
  std::vector<Alert> m_alerts;
  std::vector<Note> m_notes;
  int m_nextId = 0;
};

}  // namespace eng::platform
