// Signal: the events of the platform services (ad completed, purchase failed ...).
//
//   int id = ads.completed.connect([this](const AdEvent& e) { ... });   // on enable
//   ads.completed.disconnect(id);                                        // on disable
//
// Handlers may connect or disconnect (themselves or others) while the signal is emitted: a
// handler removed during an emission is not called afterwards, one added is called from the
// next emission on.
#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace eng {

template <class... Args>
class Signal {
 public:
  using Slot = std::function<void(Args...)>;

  int connect(Slot s) {
    m_slots.push_back({++m_nextId, std::move(s)});
    return m_nextId;
  }
  void disconnect(int id) {
    std::erase_if(m_slots, [id](const Entry& e) { return e.id == id; });
  }
  void disconnectAll() { m_slots.clear(); }
  int size() const { return static_cast<int>(m_slots.size()); }

  void emit(Args... args) const {
    const auto snapshot = m_slots;
    for (const Entry& e : snapshot) {
      const bool still = std::any_of(m_slots.begin(), m_slots.end(), [&](const Entry& x) { return x.id == e.id; });
      if (still && e.fn) e.fn(args...);
    }
  }

 private:
  struct Entry {
    int id;
    Slot fn;
  };
  std::vector<Entry> m_slots;
  int m_nextId = 0;
};

}  // namespace eng
