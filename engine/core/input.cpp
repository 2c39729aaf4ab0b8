/*
 * Queues raw input and turns it into per-frame state, and maps keys to and from names. The post
 * calls here only append to m_events; beginFrame replays that queue in order, updating held state
 * and edges together. releaseAll posts ordinary releases, so its effect also waits for the next
 * beginFrame.
 */
#include "engine/core/input.h"

#include <string>

namespace eng {
namespace {
// Indexed by the numeric value of Key, so the order must follow the enum; the assert below checks
// only the count.
constexpr std::string_view kNames[] = {
    "None", "A",    "B",         "C",          "D",        "E",         "F",      "G",   "H",         "I",    "J",
    "K",    "L",    "M",         "N",          "O",        "P",         "Q",      "R",   "S",         "T",    "U",
    "V",    "W",    "X",         "Y",          "Z",        "0",         "1",      "2",   "3",         "4",    "5",
    "6",    "7",    "8",         "9",          "Space",    "Enter",     "Escape", "Tab", "Backspace", "Left", "Right",
    "Up",   "Down", "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "F1",     "F2",  "F3",        "F4",   "F5",
    "F6",   "F7",   "F8",        "F9",         "F10",      "F11",       "F12"};
static_assert(std::size(kNames) == static_cast<size_t>(Key::Count));

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // tolower is undefined for negative values, hence the cast to unsigned char.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}
}  // namespace

std::optional<Key> keyFromName(std::string_view name) {
  // Starts at 1 so that "None" gives nullopt instead of Key::None.
  for (size_t i = 1; i < std::size(kNames); ++i)
    if (equalsIgnoreCase(kNames[i], name)) return static_cast<Key>(i);
  if (equalsIgnoreCase(name, "Back")) return Key::Escape;
  return std::nullopt;
}

std::string_view keyName(Key k) { return kNames[static_cast<int>(k)]; }

void Input::postPointer(Vec2 pos, std::optional<bool> down) {
  Event e{Ev::Pointer, Key::None, down.value_or(false), pos};
  // Without a press value the event is a plain move, and beginFrame leaves m_pointerHeld as it
  // was.
  e.hasPress = down.has_value();
  m_events.push_back(e);
}

void Input::releaseAll() {
  for (int i = 0; i < kKeys; ++i)
    if (m_held[i]) postKey(static_cast<Key>(i), false);
  if (m_pointerHeld) postPointer(m_pointer, false);
}

void Input::beginFrame() {
  m_down.fill(false);
  m_up.fill(false);
  m_buttonsDown.fill(false);
  m_pointerDown = m_pointerUp = false;
  m_applying.swap(m_events);
  m_events.clear();
  for (const Event& e : m_applying) {
    switch (e.type) {
      case Ev::Key: {
        const int i = idx(e.key);
        // Edges compare with the state left by earlier events: down, down sets m_down once, while
        // down, up sets both edges and ends with the key not held.
        if (e.down && !m_held[i]) m_down[i] = true;
        if (!e.down && m_held[i]) m_up[i] = true;
        m_held[i] = e.down;
        break;
      }
      case Ev::Pointer:
        m_pointer = e.pos;
        if (e.hasPress) {
          if (e.down && !m_pointerHeld) m_pointerDown = true;
          if (!e.down && m_pointerHeld) m_pointerUp = true;
          m_pointerHeld = e.down;
        }
        break;
      case Ev::Button:
        if (e.down && !m_buttons[e.button]) m_buttonsDown[e.button] = true;
        m_buttons[e.button] = e.down;
        break;
    }
  }
  m_applying.clear();
}

}  // namespace eng
