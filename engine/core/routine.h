// Resumable routines as C++20 coroutines.
//
//   eng::Routine fadeIn() {
//     co_await eng::seconds(1.0f);   // scaled game time: frozen while timeScale is 0
//     co_await eng::nextFrame();     // resumes in the next frame, whatever the time scale
//   }
//   startRoutine(fadeIn());
//
// A routine belongs to the component that started it. It runs synchronously up to its first
// wait, then is resumed by the world after the frame's updates. It ends when its body returns,
// when stopped, or when its owner's object is deactivated or destroyed; its frame is destroyed
// then, never later than its owner.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace eng {

class Routine {
 public:
  struct promise_type {
    double wakeAt = 0;            // scaled time at which a seconds() wait ends
    bool realtime = false;        // wakeAt is in unscaled time
    std::int64_t wakeFrame = -1;  // frame number at which a nextFrame() wait ends

    Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    // Frames come from per-thread free lists (up to 2 KiB), so starting a routine for a passing
    // event — a notification, a fade — allocates nothing once the game has warmed up. The
    // sanitizer build takes every frame from the heap, so use-after-free stays visible.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : m_h(h) {}
  Routine(Routine&& o) noexcept : m_h(std::exchange(o.m_h, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (m_h) m_h.destroy();
      m_h = std::exchange(o.m_h, {});
    }
    return *this;
  }
  ~Routine() {
    if (m_h) m_h.destroy();
  }

  Handle release() { return std::exchange(m_h, {}); }

 private:
  Handle m_h;
};

// Awaitables.
struct SecondsWait {
  float seconds;
  bool realtime;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
struct NextFrameWait {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

inline SecondsWait seconds(float s) { return {s, false}; }         // 0 or less = next frame
inline SecondsWait secondsRealtime(float s) { return {s, true}; }  // ignores the time scale
inline NextFrameWait nextFrame() { return {}; }

using RoutineId = std::uint32_t;

}  // namespace eng
