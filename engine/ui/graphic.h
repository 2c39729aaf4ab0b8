// Graphic: what a widget draws, Image (a sprite or a flat colour) and Text.
//
// `color` is the widget's own colour; the selectable that owns a graphic multiplies its state
// tint (pressed, disabled ...) on top at draw time and every CanvasGroup above multiplies its
// alpha, so code that sets a colour never fights the button's tint. A graphic with
// raycastTarget catches the pointer over its rectangle (and so blocks what lies below); the
// pointer event then goes to the nearest selectable on it or above it.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"

namespace eng::ui {

class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;

  RectTransform* rectTransform() const { return getComponent<RectTransform>(); }
  Color tint() const { return m_tint; }  // set by the owning selectable's transition
  void setTint(Color c) { m_tint = c; }

 private:
  Color m_tint = Color::white();
};

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical };  // filled from the left / from the bottom

class Image : public Graphic {
 public:
  SpritePtr sprite;             // nullptr: a flat rectangle of `color`
  bool preserveAspect = false;  // fit the sprite inside the rect, centred
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1.0f;   // Filled: 0..1 of the rect drawn
  bool fillFromEnd = false;  // Filled: from the right / top instead

  void setNativeSize();     // sizeDelta = the sprite's pixel size
  Rect fittedRect() const;  // rect(), fitted to the sprite if preserveAspect
  Rect drawRect() const;    // the part of fittedRect() drawn (fill)
  void describe(nlohmann::ordered_json& out) const override;
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }  // labels let the pointer reach their button

  std::string text;        // UTF-8
  float fontSize = 28.0f;  // canvas units, the height of a line
  bool bold = true;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;  // break lines at the rect's width
  float lineSpacing = 1.0f;

  void describe(nlohmann::ordered_json& out) const override;
};

}  // namespace eng::ui
