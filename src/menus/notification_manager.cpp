/*
 * Shows delayed toasts in two slots. notify() parks the text in a ring of waiting strings and
 * starts show(), which after the delay picks a slot, fills its label and starts delayedHide() to
 * fade it out. Only the ring position and slot number pass between these steps, so text and slot
 * are looked up again after each wait.
 */
#include "src/menus/notification_manager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

void NotificationManager::awake() {
  if (!instance) instance = this;
  for (std::string& s : m_pending) s.reserve(kTextRoom);
  for (auto& ref : notifications)
    if (auto* n = ref.get())
      if (auto* label = n->text.get()) label->text.reserve(kTextRoom);
  clearAll();
}

Notification* NotificationManager::slot(int i) const {
  if (i < 0 || i >= static_cast<int>(notifications.size())) return nullptr;
  return notifications[static_cast<size_t>(i)].get();
}

void NotificationManager::notify(float delay, std::string_view text) {
  const int pending = m_nextPending;
  m_nextPending = (m_nextPending + 1) % kPending;
  std::string& kept = m_pending[static_cast<size_t>(pending)];
  // The text is copied because the caller's view may not outlive the delay.
  kept.assign(text);
  std::transform(kept.begin(), kept.end(), kept.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  startRoutine(show(delay, pending));
}

eng::Routine NotificationManager::show(float delay, int pending) {
  co_await eng::seconds(delay);
  Notification* first = slot(0);
  // Slot 0 is taken if it is free at this moment, after the delay; otherwise slot 1 is used, busy
  // or not.
  const int chosen = first && !first->gameObject().activeSelf() ? 0 : 1;
  Notification* n = slot(chosen);
  if (!n) co_return;
  if (auto* label = n->text.get()) label->text.assign(m_pending[static_cast<size_t>(pending)]);
  n->gameObject().setActive(true);
  startRoutine(delayedHide(chosen));
  index = (chosen + 1) % 2;
}

eng::Routine NotificationManager::delayedHide(int i) {
  co_await eng::seconds(3.0f);
  Notification* n = slot(i);
  if (!n) co_return;
  float a = n->alpha();
  while (a >= 0.0f) {
    n->setAlpha(a);
    a -= 3.0f * world().time().deltaTime;
    co_await eng::nextFrame();
    // The slot may have gone during the frame's wait, so it is fetched again before use.
    if (!(n = slot(i))) co_return;
  }
  n->gameObject().setActive(false);
  n->setAlpha(Notification::kRestAlpha);
}

void NotificationManager::clearAll() {
  index = 0;
  for (auto& ref : notifications)
    if (auto* n = ref.get()) {
      n->gameObject().setActive(false);
      n->setAlpha(Notification::kRestAlpha);
    }
}
