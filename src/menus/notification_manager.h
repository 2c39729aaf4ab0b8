// NotificationManager: short upper-case toasts in the level ("CHECKPOINT COMPLETE") that come
// after a delay, stay 3 seconds and fade out in about a quarter of a second. Two slots, so two
// toasts can be up at once; a third overwrites slot 1 (toasts never queue). Screen content of
// the game-play scenes: it registers the first time it runs and dies with its scene.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "src/menus/notification.h"

namespace eng {
class GameObject;
}

class NotificationManager : public eng::Component {
 public:
  static inline eng::Ref<NotificationManager> instance;

  eng::Ref<eng::GameObject> contentPanel;
  std::vector<eng::Ref<Notification>> notifications;  // the slots; 0 and 1 are used
  std::int32_t index = 0;                             // the slot after the last toast

  void awake() override;
  void notify(float delay, std::string_view text);
  void clearAll();

 private:
  // A toast's text waits for its delay here, upper-cased already, in room made when the manager
  // registers (as is the room in the slots' labels): a toast allocates nothing. More than
  // kPending toasts asked for within one delay: the oldest waiting text gives way.
  static constexpr int kPending = 8;
  static constexpr std::size_t kTextRoom = 64;
  std::array<std::string, kPending> m_pending;
  int m_nextPending = 0;

  eng::Routine show(float delay, int pending);
  eng::Routine delayedHide(int slot);
  Notification* slot(int i) const;
};
