/*
 * Hands out handle table slots to objects and retires them by moving the generation on, so old
 * handles stop matching.
 */
#include "engine/core/object.h"

#include <vector>

namespace eng {

namespace handles {
constinit Table g_table;
}  // namespace handles

namespace {
handles::Table& table() { return handles::g_table; }
using Slot = handles::Slot;
using HandleTable = handles::Table;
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
  // Only destruction frees the slot; an object merely marked dead still occupies it.
  table().freeList.push_back(m_index);
}

bool Object::alive() const {
  const Slot& s = table().slots[m_index];
  return s.object == this && s.generation == m_generation;
}

void Object::markDead() {
  Slot& s = table().slots[m_index];
  // Makes a repeated call harmless, so each death counts once.
  if (s.object == this && s.generation == m_generation) {
    s.object = nullptr;
    ++s.generation;
    ++table().deaths;
    // Zero means an empty Ref, so wrapping skips it.
    if (s.generation == 0) s.generation = 1;
  }
}

}  // namespace eng
