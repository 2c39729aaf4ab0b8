// Local notifications: scheduled, delivered while running, repeated daily, cancelled, kept.
#include "engine/core/log.h"
#include "engine/platform/services.h"
#include "tests/engine/platform/platform_fixture.h"
#include "tests/support/temp_dir.h"

namespace {
using eng::platform::NotificationCenter;
using eng::platform::NotificationRepeat;

class NotificationsTest : public platformtest::PlatformTest {
 protected:
  NotificationCenter make() {
    return NotificationCenter(dir.file("notifications.json"), [this] { return now; });
  }
  eng::platform::ScopedServices services;  // the in-game notes go to fresh doubles
  eng::LogCapture log;
  testkit::TempDir dir;
  double now = 1000000.0;
};

TEST_F(NotificationsTest, DeliveredWhenDueThenDailyThroughTheLogAndANote) {
  auto center = make();
  center.initialize();
  center.schedule("Zindrel", "Drive amazing sports cars!", "", 25 * 3600 + 100 * 60, NotificationRepeat::Daily);
  now += 96000 - 1;
  center.update();
  EXPECT_TRUE(center.delivered().empty());
  now += 1;
  center.update();
  ASSERT_EQ(center.delivered().size(), 1u);
  EXPECT_TRUE(log.contains("Local notification delivered: Zindrel - Drive amazing sports cars!"));
  ASSERT_FALSE(services->alerts().notes().empty());
  EXPECT_EQ(services->alerts().notes().back().text, "Zindrel: Drive amazing sports cars!");
  ASSERT_EQ(center.pending().size(), 1u);  // repeating: still pending, a day later
  EXPECT_DOUBLE_EQ(center.pending()[0].fireAt, now + 86400);
  now += 86400;
  center.update();
  EXPECT_EQ(center.delivered().size(), 2u);
}

TEST_F(NotificationsTest, BackgroundAndBackAtOnceLeavesNothingPending) {
  auto center = make();
  center.initialize();
  center.schedule("Zindrel", "Drive amazing sports cars!", "", 96000, NotificationRepeat::Daily);
  center.removeAllDelivered();
  center.cancelAllPending();
  EXPECT_TRUE(center.pending().empty());
  auto reopened = make();
  reopened.initialize();
  EXPECT_TRUE(reopened.pending().empty());
}

TEST_F(NotificationsTest, PendingSurvivesARestartAndWhatFellDueMeanwhileIsDeliveredOnce) {
  {
    auto center = make();
    center.schedule("Zindrel", "once", "", 60, NotificationRepeat::None);
    center.schedule("Zindrel", "daily", "", 60, NotificationRepeat::Daily);
  }
  now += 10 * 86400;  // the game stayed closed for ten days
  auto center = make();
  center.initialize();
  EXPECT_EQ(center.delivered().size(), 2u);
  ASSERT_EQ(center.pending().size(), 1u);
  EXPECT_EQ(center.pending()[0].body, "daily");
  EXPECT_GT(center.pending()[0].fireAt, now);
  EXPECT_NE(center.schedule("Zindrel", "new", "", 1, NotificationRepeat::None), center.pending()[0].id);
}

TEST_F(NotificationsTest, NothingIsDeliveredBeforeInitialisation) {
  auto center = make();
  center.schedule("Zindrel", "x", "", 0, NotificationRepeat::None);
  now += 10;
  center.update();
  EXPECT_TRUE(center.delivered().empty());
}

}  // namespace
