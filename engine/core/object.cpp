#include "engine/core/object.h"

#include <vector>

namespace eng {
namespace {

struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};

// The table only grows; freed slots are reused with a new generation. Everything runs on the
// main thread, so no locking.
struct HandleTable {
  std::vector<Slot> slots;
  std::vector<std::uint32_t> freeList;
};

HandleTable& table() {
  static HandleTable t;
  return t;
}

}  // namespace

Object::Object() {
  HandleTable& t = table();
  if (!t.freeList.empty()) {
    m_index = t.freeList.back();
    t.freeList.pop_back();
  } else {
    m_index = static_cast<std::uint32_t>(t.slots.size());
    t.slots.push_back({});
  }
  Slot& s = t.slots[m_index];
  s.object = this;
  m_generation = s.generation;
}

Object::~Object() {
  markDead();
  table().freeList.push_back(m_index);
}

bool Object::alive() const {
  const Slot& s = table().slots[m_index];
  return s.object == this && s.generation == m_generation;
}

void Object::markDead() {
  Slot& s = table().slots[m_index];
  if (s.object == this && s.generation == m_generation) {
    s.object = nullptr;
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
  }
}

Object* resolveHandle(std::uint32_t index, std::uint32_t generation) {
  HandleTable& t = table();
  if (index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[index];
  return s.generation == generation ? s.object : nullptr;
}

}  // namespace eng
