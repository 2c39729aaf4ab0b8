// NotificationManager: short upper-case toasts in the level ("CHECKPOINT COMPLETE") that come
// after a delay, stay 3 seconds and fade out in about a quarter of a second. Two slots, so two
// toasts can be up at once; a third overwrites slot 1 (toasts never queue). Screen content of
// the game-play scenes: it registers the first time it runs and dies with its scene.
#pragma once

#include <cstdint>
#include <string>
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
  void notify(float delay, const std::string& text);
  void clearAll();

 private:
  eng::Routine show(float delay, std::string text);
  eng::Routine delayedHide(int slot);
  Notification* slot(int i) const;
};
