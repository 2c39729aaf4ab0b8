// Event: a list of listeners added in code, called in the order they were added.
//
// Widgets raise these (a button's onClick, a toggle's onValueChanged ...). A listener may add
// or remove listeners, or destroy the widget, while the event runs: invoke() calls the list as
// it was when the event was raised.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace eng::ui {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  int addListener(Listener fn) {  // returns an id for removeListener
    m_listeners.push_back({++m_nextId, std::move(fn)});
    return m_nextId;
  }
  void removeListener(int id) {
    for (size_t i = 0; i < m_listeners.size(); ++i)
      if (m_listeners[i].id == id) {
        m_listeners.erase(m_listeners.begin() + static_cast<long>(i));
        return;
      }
  }
  void removeAllListeners() { m_listeners.clear(); }
  int listenerCount() const { return static_cast<int>(m_listeners.size()); }

  void invoke(Args... args) const {
    if (m_listeners.empty()) return;
    const auto snapshot = m_listeners;
    for (const auto& l : snapshot) l.fn(args...);
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> m_listeners;
  int m_nextId = 0;
};

}  // namespace eng::ui
