/*
 * Sets a scroll view's horizontal position as a fraction: 0 for ScrollToTop, 1 for ScrollToBottom,
 * or the caller's value, which is passed on without clamping.
 */
#include "src/menus/scroll_rect_extensions.h"

#include "engine/core/log.h"
#include "engine/ui/scroll_rect.h"
#include "src/data/number_text.h"

void ScrollRectExtensions::ScrollToTop(eng::ui::ScrollRect& scrollRect) {
  scrollRect.setHorizontalNormalizedPosition(0);
}

void ScrollRectExtensions::ScrollToBottom(eng::ui::ScrollRect& scrollRect) {
  scrollRect.setHorizontalNormalizedPosition(1);
}

void ScrollRectExtensions::ScrollToPercent(eng::ui::ScrollRect& scrollRect, float value) {
  scrollRect.setHorizontalNormalizedPosition(value);
  eng::log::debug("Scroll Value = " + generalNumber(value * 100.0f) + "%");
}
