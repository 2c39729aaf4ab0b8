#include "src/menus/profile.h"

#include "engine/core/analytics.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/toggle.h"
#include "src/data/data_manager.h"
#include "src/menus/scroll_rect_extensions.h"
#include "src/menus/top_bar_hud.h"

namespace {
constexpr float kStep = 20;  // percent per arrow press
constexpr float kArrowOn = 0.88f, kArrowOff = 0.45f;

eng::ui::Toggle* toggleOf(const eng::Ref<eng::GameObject>& avatar) {
  auto* go = avatar.get();
  return go ? go->getComponent<eng::ui::Toggle>() : nullptr;
}

// Blanks a name may start or end with: the ASCII space, the no-break space and the wide
// (ideographic) space of CJK keyboards. Control characters never reach the field.
bool isBlank(char32_t c) { return c == U' ' || c == 0x00A0 || c == 0x3000; }
}  // namespace

std::string Profile::trimmedName(const std::string& s) {
  size_t begin = 0, end = s.size();
  // Leading blanks.
  for (size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    const int len = eng::ui::utf8::sequenceLength(s, i, &cp);
    if (len == 0 || !isBlank(cp)) break;
    i += static_cast<size_t>(len);
    begin = i;
  }
  // Trailing blanks: walk the whole string once, remembering where the last non-blank ends.
  end = begin;
  for (size_t i = begin; i < s.size();) {
    char32_t cp = 0;
    const int len = eng::ui::utf8::sequenceLength(s, i, &cp);
    const size_t step = len > 0 ? static_cast<size_t>(len) : 1;
    if (len == 0 || !isBlank(cp)) end = i + step;
    i += step;
  }
  return s.substr(begin, end - begin);
}

void Profile::initialise() {
  if (auto* f = inputField.get()) f->setCharacterLimit(kNameLimit);
  if (!avatars.empty())
    if (auto* t = toggleOf(avatars.front())) t->setIsOn(true);
  if (auto* b = leftButton.get()) b->onClick.addListener([this] { scrollLeft(); });
  if (auto* b = rightButton.get()) b->onClick.addListener([this] { scrollRight(); });
  if (auto* b = nextButton.get()) b->onClick.addListener([this] { next(); });
  scrollPercent = 0;
  if (auto* s = scrollRect.get()) s->setHorizontalNormalizedPosition(0);
  updateArrows();
  Screen<Profile>::initialise();
}

void Profile::show() {
  if (isVisible) return;
  isVisible = true;
  refresh();
  // The name is the first thing asked for: a keyboard types into it at once.
  if (auto* f = inputField.get()) f->activateInputField();
}

void Profile::next() {
  int chosen = 0;
  for (size_t i = 0; i < avatars.size(); ++i)
    if (auto* t = toggleOf(avatars[i]); t && t->isOn()) {
      chosen = static_cast<int>(i);
      break;
    }

  std::string name;
  if (auto* f = inputField.get()) {
    // A name of blanks only is no name: the entry is trimmed before the empty test.
    name = trimmedName(f->text());
    if (name.empty()) name = kDefaultName;
    f->setText(name);
    f->deactivateInputField();
    name = f->text();
  } else {
    name = kDefaultName;
  }

  auto* store = DataManager::instance.get();
  if (store) {
    store->data.name = name;
    store->data.avatarIndex = chosen;
  }
  eng::analytics::customEvent("Profile -- Avatar Index = " + std::to_string(chosen + 1));
  if (store) store->Save();
  close(true);
  refreshTopBar();
}

void Profile::scrollLeft() {
  if (auto* s = scrollRect.get()) {
    if (scrollPercent <= 0) {
      s->setHorizontalNormalizedPosition(0);
    } else {
      scrollPercent -= kStep;
      ScrollRectExtensions::ScrollToPercent(*s, scrollPercent / 100.0f);
    }
  }
  updateArrows();
}

void Profile::scrollRight() {
  if (auto* s = scrollRect.get()) {
    if (scrollPercent >= 100) {
      s->setHorizontalNormalizedPosition(1);
    } else {
      scrollPercent += kStep;
      ScrollRectExtensions::ScrollToPercent(*s, scrollPercent / 100.0f);
    }
  }
  updateArrows();
}

void Profile::updateArrows() {
  const bool atStart = scrollPercent <= 0, atEnd = scrollPercent >= 100;
  setArrow(leftButton.get(), !atStart);
  setArrow(rightButton.get(), atStart || !atEnd);
}

void Profile::setArrow(eng::ui::Button* arrow, bool interactable) {
  if (!arrow || arrow->interactable == interactable) return;
  arrow->interactable = interactable;
  const auto& children = arrow->transform().children();
  if (children.empty()) return;
  if (auto* img = children.front()->gameObject().getComponent<eng::ui::Image>())
    img->color = {1, 1, 1, interactable ? kArrowOn : kArrowOff};
}

void Profile::refreshTopBar() {
  // The top bar is a menu-scene object: absent outside the menu scene.
  if (auto* hud = Hud::instance.get()) hud->refresh();
}
