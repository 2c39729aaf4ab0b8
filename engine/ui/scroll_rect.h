// ScrollRect: a view that slides its content inside a viewport, by code or by dragging.
//
// Content and viewport are RectTransforms; content is a child of viewport (which normally
// carries a RectMask). The normalised position is 0 with the content's start (left / bottom)
// at the viewport's start and 1 with its end at the viewport's end; it is clamped to 0..1, and
// the content never leaves the viewport's edges (no elastic overshoot). Content no bigger
// than the viewport reads 0 and stays at the start.
#pragma once

#include "engine/core/event.h"
#include "engine/ui/rect_transform.h"

namespace eng::ui {

class ScrollRect : public Component {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // unset: this object's own rectangle
  bool horizontal = true;
  bool vertical = false;
  Event<Vec2> onValueChanged;  // (horizontal, vertical) normalised position

  float horizontalNormalizedPosition() const { return normalizedPosition(Axis::Horizontal); }
  void setHorizontalNormalizedPosition(float v) { setNormalizedPosition(Axis::Horizontal, v); }
  float verticalNormalizedPosition() const { return normalizedPosition(Axis::Vertical); }
  void setVerticalNormalizedPosition(float v) { setNormalizedPosition(Axis::Vertical, v); }
  float normalizedPosition(Axis axis) const;
  void setNormalizedPosition(Axis axis, float v);

  // Dragging, from the UI system (screen pixels, top-left origin).
  bool isDragging() const { return m_dragging; }
  void beginDrag(Vec2 screen);
  void drag(Vec2 screen);
  void endDrag();

  RectTransform* viewRect() const;
  void describe(nlohmann::ordered_json& out) const override;

 private:
  bool contentBounds(Rect& contentInView, Rect& view) const;  // both in the viewport's units
  void clampContent();

  bool m_dragging = false;
  Vec2 m_dragStartLocal{0.0f};  // pointer on the viewport plane at the start
  Vec2 m_contentStart{0.0f};    // content anchoredPosition at the start
};

}  // namespace eng::ui
