// A fixed-capacity single-producer / single-consumer ring of plain values, lock-free.
//
// The game thread pushes audio commands and the audio callback pops them (and the other way
// round for released clips). Neither side ever allocates or blocks: a full ring makes push
// fail and the producer keeps the value for later.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <type_traits>

namespace eng {

template <class T, size_t Capacity>
class SpscRing {
  static_assert((Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  bool push(const T& v) {
    const size_t head = m_head.load(std::memory_order_relaxed);
    if (head - m_tail.load(std::memory_order_acquire) == Capacity) return false;
    m_items[head & (Capacity - 1)] = v;
    m_head.store(head + 1, std::memory_order_release);
    return true;
  }
  bool pop(T& out) {
    const size_t tail = m_tail.load(std::memory_order_relaxed);
    if (tail == m_head.load(std::memory_order_acquire)) return false;
    out = m_items[tail & (Capacity - 1)];
    m_tail.store(tail + 1, std::memory_order_release);
    return true;
  }
  size_t size() const { return m_head.load(std::memory_order_acquire) - m_tail.load(std::memory_order_acquire); }
  size_t freeSpace() const { return Capacity - size(); }
  static constexpr size_t capacity() { return Capacity; }

 private:
  std::array<T, Capacity> m_items{};
  alignas(64) std::atomic<size_t> m_head{0};
  alignas(64) std::atomic<size_t> m_tail{0};
};

}  // namespace eng
