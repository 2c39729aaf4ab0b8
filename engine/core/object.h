// Base of everything in a scene that can be destroyed, and the weak handle to it.
//
// Every Object owns a slot in a process-wide handle table. A Ref<T> remembers the slot and
// its generation; once the object is destroyed the slot's generation moves on, so every Ref
// to it reads as absent. The idiom is `if (auto* c = X::instance.get()) ...`.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

namespace eng {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  bool alive() const;  // false once destroy() was asked for
  std::uint32_t handleIndex() const { return m_index; }
  std::uint32_t handleGeneration() const { return m_generation; }

 protected:
  void markDead();  // every Ref reads absent from now on

 private:
  std::uint32_t m_index = 0;
  std::uint32_t m_generation = 0;
};

namespace handles {
struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};
// The table only grows; freed slots are reused with a new generation. Everything runs on the
// main thread, so no locking. Constant-initialised: it exists before any object and outlives
// every one, whatever the order of static construction.
struct Table {
  std::vector<Slot> slots;
  std::vector<std::uint32_t> freeList;
  std::uint64_t deaths = 0;  // objects marked dead so far
};
extern constinit Table g_table;

// Moves on whenever an object is marked dead: raw pointers resolved from Refs while it stays the
// same still point at live objects (a cache of them is checked against it).
inline std::uint64_t deaths() { return g_table.deaths; }
}  // namespace handles

// Looks a handle up in the table; nullptr when its object is gone. Inline: every Ref read
// goes through it.
inline Object* resolveHandle(std::uint32_t index, std::uint32_t generation) {
  const std::vector<handles::Slot>& slots = handles::g_table.slots;
  if (index >= slots.size()) return nullptr;
  const handles::Slot& s = slots[index];
  return s.generation == generation ? s.object : nullptr;
}

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { reset(p); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) {
    reset(o.get());
  }

  Ref& operator=(T* p) {
    reset(p);
    return *this;
  }
  Ref& operator=(std::nullptr_t) {
    reset(nullptr);
    return *this;
  }

  T* get() const {
    if (m_generation == 0) return nullptr;
    return static_cast<T*>(resolveHandle(m_index, m_generation));
  }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

  void reset(T* p) {
    if (p && p->alive()) {
      m_index = p->handleIndex();
      m_generation = p->handleGeneration();
    } else {
      m_index = 0;
      m_generation = 0;
    }
  }

 private:
  std::uint32_t m_index = 0;
  std::uint32_t m_generation = 0;  // 0 = empty; live generations start at 1
};

}  // namespace eng
