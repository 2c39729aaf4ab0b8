/*
 * Holds a field's text as valid UTF-8 without control characters and copies it to the labels.
 * Typing and setText() both go through appendFiltered(), and a change ends in changed(), which
 * updates the labels and tells the listeners. Focus belongs to UiSystem: this code asks it for a
 * change and only reads m_focused.
 */
#include "engine/ui/input_field.h"

#include "engine/core/game_object.h"
#include "engine/core/json_util.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

namespace eng::ui {

namespace utf8 {

int sequenceLength(std::string_view s, size_t i, char32_t* codePoint) {
  if (i >= s.size()) return 0;
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char c = b(0);
  int len;
  char32_t cp;
  if (c < 0x80) {
    len = 1;
    cp = c;
  } else if (c >= 0xC2 && c <= 0xDF) {
    // Lead bytes C0 and C1 are refused because they could only begin overlong forms, so the check
    // below needs no two-byte case.
    len = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    cp = c & 0x07;
  } else
    return 0;  // a continuation byte or an impossible lead byte
  if (i + static_cast<size_t>(len) > s.size()) return 0;
  for (int k = 1; k < len; ++k) {
    if ((b(static_cast<size_t>(k)) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: C3 AB starts as 3 and becomes 3 * 64 + 0x2B = U+00EB.
    cp = (cp << 6) | (b(static_cast<size_t>(k)) & 0x3F);
  }
  // Overlong forms, UTF-16 surrogates and values past U+10FFFF are not characters.
  if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return 0;
  if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
  if (codePoint) *codePoint = cp;
  return len;
}

int count(std::string_view s) {
  int n = 0;
  for (size_t i = 0; i < s.size();) {
    const int len = sequenceLength(s, i);
    // A bad byte is stepped over uncounted, so the loop always advances.
    i += len > 0 ? static_cast<size_t>(len) : 1;
    if (len > 0) ++n;
  }
  return n;
}

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029; }

void popBack(std::string& s) {
  if (s.empty()) return;
  size_t i = s.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  s.erase(i);
}

}  // namespace utf8

int InputField::characterCount() const { return utf8::count(m_text); }

int InputField::appendFiltered(std::string_view in, std::string& into) const {
  // The limit covers what is already there: with 10 characters held and a limit of 12, two more
  // are taken.
  int have = utf8::count(into);
  int taken = 0;
  for (size_t i = 0; i < in.size();) {
    char32_t cp = 0;
    const int len = utf8::sequenceLength(in, i, &cp);
    if (len == 0) {
      ++i;
      continue;
    }  // broken UTF-8: refused
    const size_t at = i;
    i += static_cast<size_t>(len);
    if (utf8::isControl(cp)) continue;          // tabs, newlines, escapes: refused
    if (m_limit > 0 && have >= m_limit) break;  // the field is full
    into.append(in.substr(at, static_cast<size_t>(len)));
    ++have;
    ++taken;
  }
  return taken;
}

int InputField::appendText(std::string_view in) {
  const int taken = appendFiltered(in, m_text);
  if (taken > 0) changed();
  return taken;
}

void InputField::setText(std::string_view in) {
  std::string next;
  appendFiltered(in, next);
  // An unchanged text raises no event, so a listener that sets the same text again does not loop.
  if (next == m_text) {
    refreshLabels();
    return;
  }
  m_text = std::move(next);
  changed();
}

void InputField::setCharacterLimit(int limit) {
  m_limit = limit > 0 ? limit : 0;
  // Filtering the text again under the new limit keeps its first m_limit characters and raises
  // onValueChanged.
  if (m_limit > 0 && characterCount() > m_limit) setText(std::string(m_text));
}

void InputField::backspace() {
  if (m_text.empty()) return;
  utf8::popBack(m_text);
  changed();
}

void InputField::changed() {
  refreshLabels();
  // Listeners get a reference to m_text itself: if one changes the text, those after it see the
  // new value.
  onValueChanged.invoke(m_text);
}

void InputField::refreshLabels() {
  if (Text* t = textComponent.get()) t->text = m_text;
  if (Graphic* p = placeholder.get())
    if (p->enabled() != m_text.empty()) p->setEnabled(m_text.empty());
}

void InputField::activateInputField() {
  if (!m_focused) world().subsystem<UiSystem>().focus(this);
}

void InputField::deactivateInputField() {
  // Without this check, disabling an idle field would end the edit of another one.
  if (m_focused) world().subsystem<UiSystem>().focus(nullptr);
}

void InputField::awake() {
  Selectable::awake();
  refreshLabels();
}

void InputField::onDisable() {
  Selectable::onDisable();
  deactivateInputField();  // hidden or destroyed: the edit ends (onEndEdit) before it goes
}

void InputField::describe(nlohmann::ordered_json& out) const {
  Selectable::describe(out);
  out["inputText"] = m_text;
  out["characterLimit"] = m_limit;
  out["focused"] = m_focused;
}

}  // namespace eng::ui
