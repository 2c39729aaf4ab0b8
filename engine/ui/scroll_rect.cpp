/*
 * Measures where the content lies inside the viewport and turns that into a 0..1 position per
 * axis, or moves the content to match a wanted position. Nothing measured is stored: each reading
 * goes through contentBounds again. A drag runs from beginDrag, which records the pointer and the
 * content position, through drag calls that work from that pair, to endDrag. Moves by code and by
 * drag both read the position before and after and raise onValueChanged only when it differs.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/json_util.h"

namespace eng::ui {

RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.get()) return v;
  return getComponent<RectTransform>();
}

bool ScrollRect::contentBounds(Rect& c, Rect& view) const {
  RectTransform* v = viewRect();
  RectTransform* ct = content.get();
  if (!v || !ct) return false;
  view = v->rect();
  Vec3 w[4];
  ct->getWorldCorners(w);
  // Seeded inside out so the first corner replaces both. All four corners are taken because a
  // rotated or scaled content's box is known only once they are in the viewport's space.
  Vec2 mn{1e30f}, mx{-1e30f};
  for (const Vec3& p : w) {
    const Vec3 l = v->transform().inverseTransformPoint(p);
    mn = glm::min(mn, Vec2(l.x, l.y));
    mx = glm::max(mx, Vec2(l.x, l.y));
  }
  c = {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
  return true;
}

float ScrollRect::normalizedPosition(Axis axis) const {
  Rect c, view;
  if (!contentBounds(c, view)) return 0.0f;
  const int i = static_cast<int>(axis);
  const float hidden = c.size()[i] - view.size()[i];
  // Also keeps the division below from dividing by zero.
  if (hidden <= 0.0f) return 0.0f;
  // A view from 0 to 100 with content 300 wide starting at -50 hides 200, so the position is (0 +
  // 50) / 200 = 0.25.
  return std::clamp((view.min()[i] - c.min()[i]) / hidden, 0.0f, 1.0f);
}

void ScrollRect::setNormalizedPosition(Axis axis, float value) {
  Rect c, view;
  if (!contentBounds(c, view)) return;
  const int i = static_cast<int>(axis);
  const float before = normalizedPosition(axis);
  const float v = std::clamp(value, 0.0f, 1.0f);
  const float hidden = std::max(0.0f, c.size()[i] - view.size()[i]);
  const float wantedMin = view.min()[i] - v * hidden;
  // Content is a child of the viewport, so its anchored position is in the viewport's units.
  Vec2 p = content->anchoredPosition();
  // Added as a shift, since the anchored position and the box's minimum need not share an origin.
  // With the view at 0, 200 hidden and content at -50, a value of 0.5 wants -100 and so moves it
  // by -50.
  p[i] += wantedMin - c.min()[i];
  content->setAnchoredPosition(p);
  if (normalizedPosition(axis) != before)
    onValueChanged.invoke({horizontalNormalizedPosition(), verticalNormalizedPosition()});
}

void ScrollRect::clampContent() {
  Rect c, view;
  if (!contentBounds(c, view)) return;
  Vec2 p = content->anchoredPosition();
  for (int i = 0; i < 2; ++i) {
    if (i == 0 ? !horizontal : !vertical) continue;  // only the axes that scroll are held in
    const float hidden = std::max(0.0f, c.size()[i] - view.size()[i]);
    const float lo = view.min()[i] - hidden, hi = view.min()[i];
    // With 200 hidden and the view at 0 the content's minimum may lie in -200..0, so one at 30 is
    // moved by -30. Content that fits has lo equal to hi and is pinned to the start.
    p[i] += std::clamp(c.min()[i], lo, hi) - c.min()[i];
  }
  content->setAnchoredPosition(p);
}

void ScrollRect::beginDrag(Vec2 screen) {
  RectTransform* v = viewRect();
  if (!v || !content.get()) return;
  Vec2 local;
  if (!v->screenPointToLocalPoint(screen, local)) return;
  m_dragging = true;
  m_dragStartLocal = local;
  m_contentStart = content->anchoredPosition();
}

void ScrollRect::drag(Vec2 screen) {
  RectTransform* v = viewRect();
  if (!m_dragging || !v || !content.get()) return;
  Vec2 local;
  if (!v->screenPointToLocalPoint(screen, local)) return;
  const float hBefore = horizontalNormalizedPosition(), vBefore = verticalNormalizedPosition();
  Vec2 p = content->anchoredPosition();
  // The whole travel since the start, not a step since the last call: movement cut off by
  // clampContent does not add up, and the content meets the pointer again on the way back.
  const Vec2 d = local - m_dragStartLocal;
  if (horizontal) p.x = m_contentStart.x + d.x;
  if (vertical) p.y = m_contentStart.y + d.y;
  content->setAnchoredPosition(p);
  clampContent();
  const Vec2 now{horizontalNormalizedPosition(), verticalNormalizedPosition()};
  if (now.x != hBefore || now.y != vBefore) onValueChanged.invoke(now);
}

void ScrollRect::endDrag() { m_dragging = false; }

void ScrollRect::describe(nlohmann::ordered_json& out) const {
  out["horizontalNormalizedPosition"] = round3(horizontalNormalizedPosition());
  out["verticalNormalizedPosition"] = round3(verticalNormalizedPosition());
}

}  // namespace eng::ui
