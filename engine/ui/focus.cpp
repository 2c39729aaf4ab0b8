#include "engine/ui/focus.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"

namespace eng::ui {

namespace {

constexpr float kStickPush = 0.6f;     // stick travel that counts as a push
constexpr float kStickRelease = 0.3f;  // and back inside this before the next one

bool screenRect(const Selectable& s, Rect& out) {
  const RectTransform* rt = s.getComponent<RectTransform>();
  return rt && rt->getScreenRect(out);
}

Vec2 centreOf(const Selectable& s) {
  Rect r;
  return screenRect(s, r) ? r.center() : Vec2(0, 0);
}

template <class Fn>
void forEachActive(GameObject& go, Fn& fn) {
  fn(go);
  for (Transform* ch : go.transform().children()) {
    GameObject& child = ch->gameObject();
    if (child.activeSelf() && child.alive()) forEachActive(child, fn);
  }
}

bool reachable(UiSystem& ui, World& w, Selectable& s) {
  if (!s.navigable || !s.isInteractable()) return false;
  Rect r;
  if (!screenRect(s, r)) return false;
  const Vec2 c = r.center(), screen = w.input().screenSize();
  if (c.x < 0 || c.y < 0 || c.x >= screen.x || c.y >= screen.y) return false;
  return ui.raycast(c).selectable == &s;
}

// Reading order: rows from the top (within a few pixels count as one row), left to right.
bool readsBefore(const Selectable* a, const Selectable* b) {
  const Vec2 pa = centreOf(*a), pb = centreOf(*b);
  if (std::abs(pa.y - pb.y) > 8.0f) return pa.y < pb.y;
  return pa.x < pb.x;
}

}  // namespace

bool BackAction::usable() const {
  if (!isActiveAndEnabled()) return false;
  if (const Button* b = button.get()) return b->isInteractable();
  return onBack.listenerCount() > 0;
}

void BackAction::run() {
  if (Button* b = button.get()) {
    if (!b->isInteractable()) return;
    b->onPointerDown();
    b->onPointerUp();
    b->onPointerClick();
    return;
  }
  onBack.invoke();
}

Selectable* FocusNavigator::focused() const { return m_focused.get(); }

void FocusNavigator::setFocus(Selectable* s, bool showMark) {
  Selectable* old = m_focused.get();
  if (old && old != s) old->setFocused(false);
  m_focused = s;
  if (s) s->setFocused(true);
  if (showMark) m_visible = s != nullptr;
}

void FocusNavigator::clear() {
  setFocus(nullptr, false);
  m_covered.clear();
  m_visible = false;
}

bool FocusNavigator::markRect(Rect& out) const {
  const Selectable* s = focused();
  return m_visible && s && s->isActiveAndEnabled() && screenRect(*s, out);
}

const std::vector<Selectable*>& FocusNavigator::candidates(UiSystem& ui) const {
  // Kept between frames so that looking again allocates nothing once it has grown.
  std::vector<Selectable*>& out = m_candidates;
  out.clear();
  for (Canvas* c : ui.drawOrder()) {
    auto fn = [&](GameObject& go) {
      if (const RectTransform* rt = go.getComponent<RectTransform>())
        if (Selectable* s = rt->parts().selectable; s && s->enabled() && reachable(ui, m_world, *s)) out.push_back(s);
    };
    forEachActive(c->gameObject(), fn);
  }
  return out;
}

FocusNavigator::Move FocusNavigator::readMove() {
  const Input& in = m_world.input();
  using B = GamepadButton;
  m_padMove = true;
  if (in.gamepadButtonDown(B::DPadUp)) return Move::Up;
  if (in.gamepadButtonDown(B::DPadDown)) return Move::Down;
  if (in.gamepadButtonDown(B::DPadLeft)) return Move::Left;
  if (in.gamepadButtonDown(B::DPadRight)) return Move::Right;
  m_padMove = false;
  if (in.keyDown(Key::Up)) return Move::Up;
  if (in.keyDown(Key::Down)) return Move::Down;
  if (in.keyDown(Key::Left)) return Move::Left;
  if (in.keyDown(Key::Right)) return Move::Right;
  if (in.keyDown(Key::Tab)) return in.key(Key::LeftShift) || in.key(Key::RightShift) ? Move::Previous : Move::Next;
  if (!in.gamepadConnected()) {
    m_stickHeld = false;
    return Move::None;
  }
  const Vec2 stick{in.gamepadAxis(GamepadAxis::LeftX), in.gamepadAxis(GamepadAxis::LeftY)};
  const float reach = std::max(std::abs(stick.x), std::abs(stick.y));
  if (m_stickHeld) {
    if (reach < kStickRelease) m_stickHeld = false;
    return Move::None;
  }
  if (reach < kStickPush) return Move::None;
  m_stickHeld = true;
  m_padMove = true;
  if (std::abs(stick.x) > std::abs(stick.y)) return stick.x > 0 ? Move::Right : Move::Left;
  return stick.y > 0 ? Move::Down : Move::Up;  // stick y grows downwards, as the screen's
}

Selectable* FocusNavigator::pickDefault(UiSystem& ui, const std::vector<Selectable*>& cands) {
  if (cands.empty()) return nullptr;
  // A focus a popup took away comes back when it can be reached again.
  while (!m_covered.empty()) {
    Selectable* s = m_covered.back().get();
    if (s && std::find(cands.begin(), cands.end(), s) != cands.end()) {
      m_covered.pop_back();
      return s;
    }
    if (s && s->isActiveAndEnabled()) break;  // still covered: keep it for later
    m_covered.pop_back();
  }
  // A canvas's chosen first widget, from the top down (only reachable ones are candidates, so
  // this never reaches under a popup; a bar over a screen leaves the screen its first choice);
  // else the top canvas's first in reading order.
  const Canvas* top = nullptr;
  const std::vector<Canvas*>& order = ui.drawOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (Selectable* first = (*it)->firstSelected.get();
        first && std::find(cands.begin(), cands.end(), first) != cands.end())
      return first;
    if (!top)
      for (Selectable* s : cands)
        if (const RectTransform* rt = s->getComponent<RectTransform>(); rt && rt->canvas() == *it) top = *it;
  }
  std::vector<Selectable*>& onTop = m_onTop;
  onTop.clear();
  for (Selectable* s : cands)
    if (const RectTransform* rt = s->getComponent<RectTransform>(); rt && rt->canvas() == top) onTop.push_back(s);
  if (onTop.empty()) return nullptr;
  return *std::min_element(onTop.begin(), onTop.end(), readsBefore);
}

void FocusNavigator::move(UiSystem& ui, Move m) {
  const std::vector<Selectable*>& cands = candidates(ui);
  Selectable* cur = focused();
  const bool valid = cur && std::find(cands.begin(), cands.end(), cur) != cands.end();
  if (!valid || !m_visible) {
    // The first press shows where the focus is rather than moving it.
    setFocus(valid ? cur : pickDefault(ui, cands));
    return;
  }
  if (m == Move::Next || m == Move::Previous) {
    std::vector<Selectable*> order = cands;  // a key press, not a steady frame: a copy is fine
    std::stable_sort(order.begin(), order.end(), readsBefore);
    const auto it = std::find(order.begin(), order.end(), cur);
    const long n = static_cast<long>(order.size());
    const long i = (it - order.begin() + (m == Move::Next ? 1 : n - 1)) % n;
    setFocus(order[static_cast<size_t>(i)]);
    return;
  }
  const Vec2 dir = m == Move::Up     ? Vec2(0, -1)
                   : m == Move::Down ? Vec2(0, 1)
                   : m == Move::Left ? Vec2(-1, 0)
                                     : Vec2(1, 0);
  const Vec2 from = centreOf(*cur);
  Selectable* best = nullptr;
  float bestScore = 0;
  for (Selectable* s : cands) {
    if (s == cur) continue;
    const Vec2 d = centreOf(*s) - from;
    const float along = glm::dot(d, dir);
    if (along <= 1.0f) continue;
    const float across = std::abs(d.x * dir.y - d.y * dir.x);
    // Straight ahead wins over nearer but far to the side.
    const float score = along + 2.0f * across;
    if (!best || score < bestScore) {
      best = s;
      bestScore = score;
    }
  }
  if (best) setFocus(best);
}

void FocusNavigator::submit(UiSystem& ui) {
  Selectable* s = focused();
  if (!s || !m_visible || !reachable(ui, m_world, *s)) return;
  if (auto* field = dynamic_cast<InputField*>(s)) {
    ui.focus(field);
    return;
  }
  Ref<Selectable> keep = s;
  s->onPointerDown();
  if (Selectable* still = keep.get()) still->onPointerUp();
  if (Selectable* still = keep.get()) still->onPointerClick();
}

void FocusNavigator::back(UiSystem& ui) {
  // Canvases from the top: the first with a back action or a candidate decides.
  const std::vector<Selectable*>& cands = candidates(ui);
  const std::vector<Canvas*>& order = ui.drawOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Canvas* c = *it;
    BackAction* action = nullptr;
    auto find = [&](GameObject& go) {
      if (!action)
        if (auto* b = go.getComponent<BackAction>(); b && b->usable()) action = b;
    };
    forEachActive(c->gameObject(), find);
    if (action) {
      action->run();
      return;
    }
    for (Selectable* s : cands)
      if (const RectTransform* rt = s->getComponent<RectTransform>(); rt && rt->canvas() == c) return;
  }
}

void FocusNavigator::update(UiSystem& ui) {
  Input& in = m_world.input();
  // The pointer in use hides the mark: a mouse player does not want a frame left behind.
  if (in.pointerDown() || (m_lastPointer.x >= 0 && glm::length(in.pointerPosition() - m_lastPointer) > 2.0f))
    m_visible = false;
  m_lastPointer = in.pointerPosition();

  // A focus that can no longer be reached: covered by a popup (remembered) or gone.
  if (Selectable* cur = focused()) {
    if (!reachable(ui, m_world, *cur)) {
      if (cur->isActiveAndEnabled() && cur->navigable) {
        m_covered.push_back(cur);
        if (m_covered.size() > 8) m_covered.erase(m_covered.begin());
      }
      const bool wasVisible = m_visible;
      setFocus(nullptr, false);
      // The mark follows into the popup that took it, or back out of one that closed.
      if (wasVisible) setFocus(pickDefault(ui, candidates(ui)));
    }
  } else if (m_visible) {
    setFocus(pickDefault(ui, candidates(ui)));
  }

  const Move m = readMove();
  if (ui.focusedField()) {
    // Typing: the letters, Left and Right are the field's. Tab, Up, Down and anything from a
    // gamepad (which has no letters) end the edit and go on as they would elsewhere.
    const bool pad = in.gamepadButtonDown(GamepadButton::A) || in.gamepadButtonDown(GamepadButton::B) || m_padMove;
    if (!pad && (m == Move::None || m == Move::Left || m == Move::Right)) return;
    ui.focus(nullptr);
  }
  if (m != Move::None) move(ui, m);
  if (in.keyDown(Key::Enter) || in.gamepadButtonDown(GamepadButton::A)) {
    in.consumeKeyDown(Key::Enter);  // a field the press opens must not end its edit at once
    submit(ui);
  }
  if (in.keyDown(Key::Escape) || in.gamepadButtonDown(GamepadButton::B)) back(ui);
}

}  // namespace eng::ui
