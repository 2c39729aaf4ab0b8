#include "content/screens/level/notifications.h"

#include "content/screens/layers.h"
#include "engine/core/world.h"
#include "engine/ui/layout.h"
#include "src/menus/notification_manager.h"

namespace content {

namespace ui = eng::ui;

eng::GameObject* makeNotificationCanvas(eng::World& w) {
  w.beginBatch();
  auto* root = ui::canvas(w, "Notifications", layers::kNotifications);
  // Top left, under the level's name: the middle of the screen is where the plane flies to,
  // and the next gate's beam rises from it to the top edge; the radar has the top right.
  auto* content = ui::node(root, "Content", ui::at(ui::anchor::TopLeft, {24, -116}, {340, 110}));
  std::vector<eng::Ref<Notification>> slots;
  for (int i = 0; i < 2; ++i) {
    // Rest colours: black background, white label, both at alpha 0.78 (what clearAll resets to).
    auto* bg = ui::panel(content, "Slot" + std::to_string(i), ui::at(ui::anchor::Top, {0, -60.0f * i}, {340, 50}),
                         {0, 0, 0, Notification::kRestAlpha});
    bg->raycastTarget = false;
    auto* slot = bg->gameObject().addComponent<Notification>();
    slot->text = ui::label(&bg->gameObject(), "Text", "", ui::fill(), 23, {1, 1, 1, Notification::kRestAlpha});
    slots.push_back(slot);
  }
  // Added last: it clears the slots when it registers, so they start hidden.
  auto* manager = root->addComponent<NotificationManager>();
  manager->contentPanel = content;
  manager->notifications = slots;
  w.endBatch();
  return root;
}

}  // namespace content
