/*
 * Fades one toast by lowering the alpha of its background and label together, then hides it and
 * restores the resting alpha.
 */
#include "src/menus/notification.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

void Notification::setAlpha(float a) {
  if (auto* bg = getComponent<eng::ui::Image>()) bg->color = eng::Color(0, 0, 0, a);
  if (auto* t = text.get()) t->color = eng::Color(1, 1, 1, a);
}

float Notification::alpha() const {
  auto* bg = getComponent<eng::ui::Image>();
  return bg ? bg->color.a : kRestAlpha;
}

void Notification::notify(eng::ui::Text* label) {
  text = label;
  startRoutine(fadeOut());
}

eng::Routine Notification::fadeOut() {
  co_await eng::seconds(2.0f);
  // The alpha falls by 0.78 a second, so a fade from rest takes about one second.
  for (float a = alpha(); a >= 0.0f; a -= world().time().deltaTime * kRestAlpha) {
    setAlpha(a);
    co_await eng::nextFrame();
  }
  gameObject().setActive(false);
  setAlpha(kRestAlpha);
}
