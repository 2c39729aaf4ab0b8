// InputField: a single-line text entry.
//
// Clicking it focuses it; typed text arrives from the window's text-input events
// (UiSystem::postText), Backspace deletes the last character, Enter or a click elsewhere ends
// the edit. Text is UTF-8 and counted in characters (code points): characterLimit 12 keeps 12
// characters of "Zoë" or "Жанна" whatever their byte length, and a character is never split.
// Control characters (below U+0020, U+007F..U+009F) and broken UTF-8 are refused.
#pragma once

#include <string>
#include <string_view>

#include "engine/ui/selectable.h"

namespace eng::ui {

class InputField : public Selectable {
 public:
  Ref<Text> textComponent;   // shows the text
  Ref<Graphic> placeholder;  // shown while the text is empty

  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  const std::string& text() const { return m_text; }
  void setText(std::string_view utf8);  // filtered and cut to the limit like typing
  int characterLimit() const { return m_limit; }
  void setCharacterLimit(int limit);  // 0 = none; cuts a longer text at once
  int characterCount() const;

  bool isFocused() const { return m_focused; }
  void activateInputField();    // focus (the UI system does it on a click)
  void deactivateInputField();  // raises onEndEdit if it was focused

  int appendText(std::string_view utf8);  // typing: returns the characters taken
  void backspace();

  void onPointerClick() override { activateInputField(); }
  void awake() override;
  void onDisable() override;
  void describe(nlohmann::ordered_json& out) const override;

 private:
  friend class UiSystem;
  int appendFiltered(std::string_view utf8, std::string& into) const;  // characters taken
  void changed();
  void refreshLabels();

  std::string m_text;
  int m_limit = 0;
  bool m_focused = false;
};

namespace utf8 {
int count(std::string_view s);  // code points of valid UTF-8
// Length in bytes of the code point at s[i] (1..4), 0 when it is not valid UTF-8.
int sequenceLength(std::string_view s, size_t i, char32_t* codePoint = nullptr);
bool isControl(char32_t c);
void popBack(std::string& s);  // removes the last code point
}  // namespace utf8

}  // namespace eng::ui
