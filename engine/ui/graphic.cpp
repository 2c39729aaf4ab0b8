/*
 * Works out which part of its widget's rectangle an image covers, and writes images and texts out
 * as JSON. The rectangle narrows in two steps: fittedRect() shrinks it to the sprite's
 * proportions, then drawRect() cuts that result, so a fill is a share of the fitted picture. Both
 * are worked out afresh on each call.
 */
#include "engine/ui/graphic.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/json_util.h"

namespace eng::ui {

void Image::setNativeSize() {
  RectTransform* rt = rectTransform();
  if (!rt || !sprite) return;
  rt->setSizeDelta(sprite->size());
}

Rect Image::fittedRect() const {
  RectTransform* rt = rectTransform();
  if (!rt) return {};
  Rect r = rt->rect();
  if (preserveAspect && sprite && sprite->width > 0 && sprite->height > 0 && r.width > 0 && r.height > 0) {
    const float spriteAspect = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
    const float rectAspect = r.width / r.height;
    // A 200x100 sprite (aspect 2) in a 100x100 rect gives h = 50, with 25 left free on either
    // side.
    if (spriteAspect > rectAspect) {
      const float h = r.width / spriteAspect;
      r.y += (r.height - h) * 0.5f;
      r.height = h;
    } else {
      const float w = r.height * spriteAspect;
      r.x += (r.width - w) * 0.5f;
      r.width = w;
    }
  }
  return r;
}

Rect Image::drawRect() const {
  Rect r = fittedRect();
  if (type == ImageType::Filled) {
    const float f = std::clamp(fillAmount, 0.0f, 1.0f);
    if (fillMethod == FillMethod::Horizontal) {
      // Width 100 at fillAmount 0.25 draws 25, starting at x + 75 when filled from the end.
      const float w = r.width * f;
      if (fillFromEnd) r.x += r.width - w;
      r.width = w;
    } else {
      const float h = r.height * f;
      if (fillFromEnd) r.y += r.height - h;
      r.height = h;
    }
  }
  return r;
}

void Image::describe(nlohmann::ordered_json& out) const {
  out["imageColor"] = jsonColor(color);
  out["sprite"] = sprite ? nlohmann::ordered_json(sprite->name) : nlohmann::ordered_json(nullptr);
  if (type == ImageType::Filled) out["fillAmount"] = round3(fillAmount);
}

void Text::describe(nlohmann::ordered_json& out) const {
  out["text"] = text;
  out["textColor"] = jsonColor(color);
}

}  // namespace eng::ui
