// The alert popup and the in-level notifications.
#include <gtest/gtest.h>

#include <string>

#include "content/screens/level/notifications.h"
#include "engine/ui/ui_system.h"
#include "src/menus/custom_message.h"
#include "src/menus/notification_manager.h"
#include "tests/level/level_run.h"

using namespace leveltest;

namespace {

// Drives the notification slots and the alert popup on simulated time and reads back what is on
// screen at chosen moments. The fixture loads a scene with the notification canvas; its tests then
// queue texts through the manager, advance the clock and look at the two slots. Later toasts reuse
// those slots, so what a test finds depends on the exact sum of its delays and advances. The popup
// test makes its own run instead.
class NotificationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lr.addScene("Toasts", [](eng::World& w) { content::makeNotificationCanvas(w); });
    lr.world().loadScene("Toasts");
    lr.advance(0.05);
  }
  NotificationManager& nm() { return *NotificationManager::instance.get(); }
  Notification& slot(int i) { return *nm().notifications[static_cast<size_t>(i)].get(); }
  bool shown(int i) { return slot(i).gameObject().activeSelf(); }
  LevelRun lr;
};

TEST_F(NotificationTest, TwoAtOnceEachGoneAbout3Point26SecondsAfterItCame) {
  EXPECT_FALSE(shown(0));
  EXPECT_FALSE(shown(1));
  nm().notify(0.25f, "Checkpoint Complete");
  lr.advance(0.3);
  EXPECT_TRUE(shown(0));
  EXPECT_EQ(slot(0).text->text, "CHECKPOINT COMPLETE");
  lr.advance(0.95);
  nm().notify(0.25f, "Checkpoint Complete");  // 1 s after the first
  lr.advance(0.3);
  EXPECT_TRUE(shown(0));
  EXPECT_TRUE(shown(1));
  EXPECT_EQ(nm().index, 0);
  lr.advance(1.7);  // the first came at 0.25: still there at 3.25 ...
  EXPECT_TRUE(shown(0));
  lr.advance(0.35);  // ... and gone by 3.6
  EXPECT_FALSE(shown(0));
  EXPECT_TRUE(shown(1));
  // Fading lowers alpha, so it has to be back at its resting value once the slot is hidden, or the
  // next toast there would start out faded.
  EXPECT_FLOAT_EQ(slot(0).alpha(), Notification::kRestAlpha);
  lr.advance(1.3);  // the second came at 1.5: gone by 4.9
  EXPECT_FALSE(shown(1));
}

TEST_F(NotificationTest, AThirdOverwritesSlot1AndGoesWithTheEarlierTimer) {
  nm().notify(0, "one");
  lr.advance(0.05);
  nm().notify(0, "two");
  lr.advance(1.0);
  nm().notify(0, "three");  // both busy: slot 1 again
  lr.advance(0.05);
  EXPECT_EQ(slot(0).text->text, "ONE");
  EXPECT_EQ(slot(1).text->text, "THREE");
  // Now 3.4 s after "two" but only 2.4 s after "three": overwriting replaces the text and leaves
  // the older timer running.
  lr.advance(2.35);  // "two"'s timer ends: slot 1 fades although "three" is young
  EXPECT_FALSE(shown(1));
}

TEST_F(NotificationTest, ToastsWaitingTogetherKeepTheirOwnTexts) {
  const std::string longText(90, 'x');  // more than the room kept for a text
  nm().notify(0.5f, "Checkpoint Complete");
  // Asked for second but due first, so it takes slot 0: a slot is picked when a toast appears, not
  // when notify is called.
  nm().notify(0.25f, longText);
  lr.advance(0.3);
  EXPECT_EQ(slot(0).text->text, std::string(90, 'X'));
  lr.advance(0.3);
  EXPECT_EQ(slot(1).text->text, "CHECKPOINT COMPLETE");
}

TEST_F(NotificationTest, ClearAllHidesAndResetsBothSlots) {
  nm().notify(0, "a");
  nm().notify(0, "b");
  lr.advance(3.1);  // fading
  // At 3.1 s the fade is not yet over (about 3.26 s), so clearAll has to restore alpha as well as
  // hide the slots.
  nm().clearAll();
  EXPECT_FALSE(shown(0));
  EXPECT_FALSE(shown(1));
  EXPECT_FLOAT_EQ(slot(0).alpha(), Notification::kRestAlpha);
  EXPECT_FLOAT_EQ(slot(1).text->color.a, Notification::kRestAlpha);
  EXPECT_EQ(nm().index, 0);
}

TEST(AlertPopup, ThePausingFormFreezesTimeUntilClosedAndTheOtherClosesItselfIn3s) {
  LevelRun lr;
  CustomMessage& popup = *CustomMessage::instance.get();
  popup.show("NO MONEY", "You need $1M more", true, false);
  EXPECT_TRUE(popup.gameObject().activeSelf());
  EXPECT_TRUE(popup.tapImage->gameObject().activeSelf());
  EXPECT_EQ(popup.title->text, "NO MONEY");
  EXPECT_FLOAT_EQ(lr.world().time().timeScale, 0.0f);
  const double before = lr.world().time().time;
  // Ten seconds of frames with timeScale at 0: the world's time stands still, and the popup stays
  // until its button is clicked.
  lr.advance(10);
  EXPECT_TRUE(popup.gameObject().activeSelf());
  EXPECT_DOUBLE_EQ(lr.world().time().time, before);
  std::string error;
  ASSERT_TRUE(eng::ui::clickWidget(lr.world(), &popup.closeButton->gameObject(), error)) << error;
  EXPECT_FALSE(popup.gameObject().activeSelf());
  EXPECT_FLOAT_EQ(lr.world().time().timeScale, 1.0f);

  // This form passes no title and gets ALERT; it closes by itself between 2.9 and 3.1 s.
  popup.show("Saved.", false);
  EXPECT_EQ(popup.title->text, "ALERT");
  EXPECT_FALSE(popup.tapImage->gameObject().activeSelf());
  lr.advance(2.9);
  EXPECT_TRUE(popup.gameObject().activeSelf());
  lr.advance(0.2);
  EXPECT_FALSE(popup.gameObject().activeSelf());
}

}  // namespace
