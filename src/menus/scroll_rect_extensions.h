// Horizontal positioning of a scroll view, shared by level selection and the profile screen.
#pragma once

namespace eng::ui {
class ScrollRect;
}

class ScrollRectExtensions {
 public:
  static void ScrollToTop(eng::ui::ScrollRect& scrollRect);                   // the strip's start
  static void ScrollToBottom(eng::ui::ScrollRect& scrollRect);                // the strip's end
  static void ScrollToPercent(eng::ui::ScrollRect& scrollRect, float value);  // 0..1; logs "Scroll Value = N%"

  ScrollRectExtensions() = delete;
};
