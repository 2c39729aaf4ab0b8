#include "engine/core/routine.h"

#include <cstdio>
#include <exception>

#include "engine/core/world.h"

namespace eng {

void Routine::promise_type::unhandled_exception() {
  std::fputs("eng: exception escaped a routine\n", stderr);
  std::terminate();
}

void SecondsWait::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  const Time& t = World::current().time();
  p.realtime = realtime;
  if (seconds <= 0.0f) {
    p.wakeFrame = t.frameCount + 1;
  } else {
    p.wakeFrame = -1;
    p.wakeAt = (realtime ? t.unscaledTime : t.time) + static_cast<double>(seconds);
  }
}

void NextFrameWait::await_suspend(Routine::Handle h) const noexcept {
  h.promise().wakeFrame = World::current().time().frameCount + 1;
}

}  // namespace eng
