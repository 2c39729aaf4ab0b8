// Event: a list of listeners added in code, called in the order they were added. The one event
// type of the engine and the game: widgets raise them (a button's onClick, a toggle's
// onValueChanged), the platform services too (an ad completed, a purchase failed), and so do
// game components (a view change asked for).
//
//   int id = button->onClick.addListener([this] { ... });   // on enable
//   button->onClick.removeListener(id);                      // on disable
//
// A listener may add or remove listeners (itself included), or destroy the event's owner, while
// the event is being raised. The rule, for every event:
//   - a listener removed during a dispatch is not called later in that dispatch;
//   - a listener added during a dispatch is first called by the next dispatch;
//   - if the event itself is destroyed during a dispatch, no further listener is called.
// Raising an event nobody listens to does nothing.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event() { removeAllListeners(); }

  int addListener(Listener fn) {  // returns an id for removeListener
    m_listeners.push_back(std::make_shared<Entry>(Entry{++m_nextId, std::move(fn), false}));
    return m_nextId;
  }
  void removeListener(int id) {
    for (size_t i = 0; i < m_listeners.size(); ++i)
      if (m_listeners[i]->id == id) {
        m_listeners[i]->removed = true;  // a dispatch under way skips it
        m_listeners.erase(m_listeners.begin() + static_cast<long>(i));
        return;
      }
  }
  void removeAllListeners() {
    for (auto& e : m_listeners) e->removed = true;
    m_listeners.clear();
  }
  int listenerCount() const { return static_cast<int>(m_listeners.size()); }
  bool hasListeners() const { return !m_listeners.empty(); }

  // Calls the listeners present when the dispatch began, skipping those removed since. The
  // walk holds its own references, so it never reads the event after a listener ran.
  void invoke(Args... args) const {
    if (m_listeners.empty()) return;
    if (m_listeners.size() == 1) {  // the common case, without a copy of the list
      std::shared_ptr<Entry> only = m_listeners.front();
      only->fn(args...);
      return;
    }
    const std::vector<std::shared_ptr<Entry>> snapshot = m_listeners;
    for (const auto& e : snapshot)
      if (!e->removed) e->fn(args...);
  }

 private:
  struct Entry {
    int id;
    Listener fn;
    bool removed;
  };
  std::vector<std::shared_ptr<Entry>> m_listeners;
  int m_nextId = 0;
};

}  // namespace eng
