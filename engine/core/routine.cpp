#include "engine/core/routine.h"

#include <array>
#include <cstdio>
#include <exception>
#include <new>

#include "engine/core/sanitizer.h"
#include "engine/core/world.h"

namespace eng {

namespace {

constexpr bool kPooledFrames = !kAddressSanitizer;

constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are kept for reuse

// Trivially destructible on purpose: a world destroyed during the program's exit may still
// give frames back after the thread's own objects are gone. What the lists hold at exit goes
// with the process.
struct FramePool {
  struct Free {
    Free* next;
  };
  std::array<Free*, kClasses + 1> lists{};
  bool stocked = false;
};
thread_local FramePool t_frames;

std::size_t frameClass(std::size_t size) {
  return kPooledFrames && size <= kGranule * kClasses ? (size + kGranule - 1) / kGranule : 0;
}

// The first frame taken on a thread stocks the lists: kStocked frames of every class up to
// kStockedClasses, each class in one block, so the first routines started in play (a toast, a
// split time) find a frame waiting. Larger classes fill as they are used.
constexpr std::size_t kStockedClasses = 16;  // up to 1 KiB
constexpr int kStocked = 4;

void stockFrames() {
  for (std::size_t cls = 1; cls <= kStockedClasses; ++cls) {
    auto* block = static_cast<unsigned char*>(::operator new(cls* kGranule* kStocked));
    for (int i = 0; i < kStocked; ++i) {
      auto* f = reinterpret_cast<FramePool::Free*>(block + static_cast<std::size_t>(i) * cls * kGranule);
      f->next = t_frames.lists[cls];
      t_frames.lists[cls] = f;
    }
  }
  t_frames.stocked = true;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  const std::size_t cls = frameClass(size);
  if (cls == 0) return ::operator new(size);
  if (!t_frames.stocked) stockFrames();
  if (FramePool::Free* f = t_frames.lists[cls]) {
    t_frames.lists[cls] = f->next;
    return f;
  }
  return ::operator new(cls* kGranule);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  const std::size_t cls = frameClass(size);
  if (cls == 0) {
    ::operator delete(frame);
    return;
  }
  auto* f = static_cast<FramePool::Free*>(frame);
  f->next = t_frames.lists[cls];
  t_frames.lists[cls] = f;
}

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
