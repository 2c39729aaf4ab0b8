// A multicast event without return value, and SafeEvent, which raises one only when someone
// listens (the flight classes raise events that may have no subscriber at all).
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Korvane::FighterGame {

template <class... Args>
class Action {
 public:
  using Token = std::uint32_t;

  Token subscribe(std::function<void(Args...)> fn) {  // returns the handle for unsubscribe
    m_handlers.push_back({++m_lastToken, std::move(fn)});
    return m_lastToken;
  }
  void unsubscribe(Token t) {
    for (size_t i = 0; i < m_handlers.size(); ++i)
      if (m_handlers[i].token == t) {
        m_handlers.erase(m_handlers.begin() + static_cast<long>(i));
        return;
      }
  }
  bool hasSubscribers() const { return !m_handlers.empty(); }
  size_t subscriberCount() const { return m_handlers.size(); }

  // Calls every handler in subscription order. A handler may unsubscribe itself or others:
  // the walk goes over a snapshot of the tokens, skipping those removed meanwhile.
  void operator()(Args... args) const {
    if (m_handlers.size() == 1) {
      auto fn = m_handlers.front().fn;
      fn(args...);
      return;
    }
    std::vector<Token> tokens;
    tokens.reserve(m_handlers.size());
    for (auto& h : m_handlers) tokens.push_back(h.token);
    for (Token t : tokens)
      for (auto& h : m_handlers)
        if (h.token == t) {
          auto fn = h.fn;
          fn(args...);
          break;
        }
  }

 private:
  struct Handler {
    Token token;
    std::function<void(Args...)> fn;
  };
  std::vector<Handler> m_handlers;
  Token m_lastToken = 0;
};

// Null-safe invocation: raising an event without subscribers does nothing.
struct SafeEvent {
  template <class A>
  static void Invoke(const A& action) {
    if (action.hasSubscribers()) action();
  }
  template <class A, class T>
  static void Invoke(const A& action, T t) {
    if (action.hasSubscribers()) action(std::move(t));
  }
  template <class A, class T, class U>
  static void Invoke(const A& action, T t, U u) {
    if (action.hasSubscribers()) action(std::move(t), std::move(u));
  }
  template <class A, class T, class U, class V>
  static void Invoke(const A& action, T t, U u, V v) {
    if (action.hasSubscribers()) action(std::move(t), std::move(u), std::move(v));
  }
};

}  // namespace Korvane::FighterGame
