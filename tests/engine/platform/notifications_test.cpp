// Local notifications: scheduled, delivered while running, repeated daily, cancelled, kept.
#include <climits>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/log.h"
#include "engine/platform/services.h"
#include "tests/engine/platform/platform_fixture.h"
#include "tests/support/temp_dir.h"

namespace {
using eng::platform::NotificationCenter;
using eng::platform::NotificationRepeat;

// Runs the notification center against a file in a temporary folder and a clock that the test
// moves by hand. A test schedules, adds seconds to now and calls update, then looks at the
// delivered and pending lists. Making a second center on the same file plays the part of
// restarting the game. Later tests write the file themselves, to check damaged content, very old
// times and ids at the top of the int range.
class NotificationsTest : public platformtest::PlatformTest {
 protected:
  // The clock lambda reads now through the fixture, so changing now moves time for every center
  // made here, including those already open.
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
  // 25 h and 100 min are 90000 + 6000 = 96000 s. One second earlier nothing may be delivered; at
  // exactly 96000 it must be.
  now += 96000 - 1;
  center.update();
  EXPECT_TRUE(center.delivered().empty());
  now += 1;
  center.update();
  ASSERT_EQ(center.delivered().size(), 1u);
  EXPECT_TRUE(log.contains("Local notification delivered: Zindrel - Drive amazing sports cars!"));
  // Stops the test here when there are no notes, since back() on an empty list is undefined.
  ASSERT_FALSE(services->alerts().notes().empty());
  EXPECT_EQ(services->alerts().notes().back().text, "Zindrel: Drive amazing sports cars!");
  ASSERT_EQ(center.pending().size(), 1u);  // repeating: still pending, a day later
  // The next time is one day after the due time: 1096000 + 86400 = 1182400.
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
  // The first center is still alive here, so the cancellation must already be in the file and
  // cannot wait for a destructor.
  auto reopened = make();
  reopened.initialize();
  EXPECT_TRUE(reopened.pending().empty());
}

TEST_F(NotificationsTest, PendingSurvivesARestartAndWhatFellDueMeanwhileIsDeliveredOnce) {
  {
    // Scheduling works and is saved without initialize. The scope ends this center before time
    // moves on, as closing the game would.
    auto center = make();
    center.schedule("Zindrel", "once", "", 60, NotificationRepeat::None);
    center.schedule("Zindrel", "daily", "", 60, NotificationRepeat::Daily);
  }
  now += 10 * 86400;  // the game stayed closed for ten days
  auto center = make();
  center.initialize();
  // One delivery for each of the two notifications; the daily one does not make up for its ten
  // missed days.
  EXPECT_EQ(center.delivered().size(), 2u);
  ASSERT_EQ(center.pending().size(), 1u);
  EXPECT_EQ(center.pending()[0].body, "daily");
  // Due at 1000060, it moves ahead ten days to 1864060, which is 60 s after the current 1864000.
  EXPECT_GT(center.pending()[0].fireAt, now);
  EXPECT_NE(center.schedule("Zindrel", "new", "", 1, NotificationRepeat::None), center.pending()[0].id);
}

TEST_F(NotificationsTest, NothingIsDeliveredBeforeInitialisation) {
  auto center = make();
  // With a delay of 0 it is overdue by the time of update, so the missing initialize is what holds
  // it back.
  center.schedule("Zindrel", "x", "", 0, NotificationRepeat::None);
  now += 10;
  center.update();
  EXPECT_TRUE(center.delivered().empty());
}

// A file that is not a whole, well-typed list is kept aside, nothing is pending, and the next
// schedule writes a good file again. None of these may throw or hang.
struct BadFile {
  // Becomes the last part of the test name, so it must be unique and made of letters, digits or
  // underscores.
  const char* label;
  const char* text;
};

class UnreadableNotificationsFile : public NotificationsTest, public ::testing::WithParamInterface<BadFile> {
 protected:
  // The temporary stream closes at the end of the statement, so the text is on disk before a
  // center reads it.
  void write(const std::string& text) { std::ofstream(dir.file("notifications.json")) << text; }
  // Counts every other entry in the folder, so a leftover temporary file would raise the number as
  // surely as a second copy would.
  int asideCount() {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      if (e.path().filename().string() != "notifications.json") ++n;
    return n;
  }
};

TEST_P(UnreadableNotificationsFile, IsKeptAsideAndTheGameGoesOn) {
  write(GetParam().text);
  auto center = make();
  center.initialize();
  EXPECT_TRUE(center.pending().empty());
  EXPECT_TRUE(center.delivered().empty());
  EXPECT_EQ(asideCount(), 1);
  // The center that met the bad file must itself be able to write a good one; the reopened center
  // proves it by reading the entry back.
  const int id = center.schedule("Zindrel", "again", "", 60, NotificationRepeat::Daily);
  EXPECT_GE(id, 1);
  auto reopened = make();
  reopened.initialize();
  ASSERT_EQ(reopened.pending().size(), 1u);
  EXPECT_EQ(reopened.pending()[0].body, "again");
}

// The cases go from broken syntax through wrong containers and bad next ids to faulty entries,
// where one field at a time is missing, mistyped or out of range. 4294967296 is 2 to the power 32,
// which would become 0 if cut down to 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Notifications, UnreadableNotificationsFile,
    ::testing::Values(
        BadFile{"NotJson", "{ pending: ["}, BadFile{"NotAnObject", "[1, 2, 3]"},
        BadFile{"NoPendingKey", R"({"nextId": 3})"}, BadFile{"PendingNotAList", R"({"pending": {"id": 1}})"},
        BadFile{"NextIdAString", R"({"nextId": "7", "pending": []})"},
        BadFile{"NextIdPastTheIntRange", R"({"nextId": 4294967296, "pending": []})"},
        BadFile{"NextIdNegative", R"({"nextId": -5, "pending": []})"},
        BadFile{"EntryNotAnObject", R"({"pending": [3]})"},
        BadFile{"EntryMissingATitle",
                R"({"pending": [{"id": 1, "body": "b", "category": "", "fireAt": 1.0, "repeat": "daily"}]})"},
        BadFile{
            "EntryIdAString",
            R"({"pending": [{"id": "1", "title": "t", "body": "b", "category": "", "fireAt": 1.0, "repeat": "none"}]})"},
        BadFile{
            "EntryIdZero",
            R"({"pending": [{"id": 0, "title": "t", "body": "b", "category": "", "fireAt": 1.0, "repeat": "none"}]})"},
        BadFile{
            "EntryTitleANumber",
            R"({"pending": [{"id": 1, "title": 5, "body": "b", "category": "", "fireAt": 1.0, "repeat": "none"}]})"},
        BadFile{
            "EntryTimeAString",
            R"({"pending": [{"id": 1, "title": "t", "body": "b", "category": "", "fireAt": "soon", "repeat": "none"}]})"},
        BadFile{
            "EntryRepeatUnknown",
            R"({"pending": [{"id": 1, "title": "t", "body": "b", "category": "", "fireAt": 1.0, "repeat": "hourly"}]})"}),
    [](const ::testing::TestParamInfo<BadFile>& i) { return std::string(i.param.label); });

// At -1e300 adding 86400 does not even change a double, so a loop adding days would never finish.
// The new time has to be computed directly.
TEST_F(NotificationsTest, AReminderMissedForAgesRollsForwardToTheNextDayAtOnce) {
  // Far in the past: stepping a day at a time would take billions of steps.
  std::ofstream(dir.file("notifications.json"))
      << R"({"nextId": 2, "pending": [{"id": 1, "title": "Zindrel", "body": "b", "category": "", )"
      << R"("fireAt": -1e300, "repeat": "daily"}]})";
  auto center = make();
  center.initialize();
  ASSERT_EQ(center.delivered().size(), 1u);  // shown once, not once per missed day
  ASSERT_EQ(center.pending().size(), 1u);
  EXPECT_GT(center.pending()[0].fireAt, now);
  // Together with the line above this allows any time within the next day, the far end included.
  EXPECT_LE(center.pending()[0].fireAt, now + 86400);
}

TEST_F(NotificationsTest, AMissedDailyReminderKeepsItsTimeOfDay) {
  auto center = make();
  center.initialize();
  center.schedule("Zindrel", "daily", "", 100, NotificationRepeat::Daily);
  now += 100 + 3.5 * 86400;  // three and a half days late
  center.update();
  ASSERT_EQ(center.delivered().size(), 1u);
  // It was due at 1000100 and now is 1302500. Three days on gives 1259300, already past, so the
  // fourth gives 1345700. Counting from the late delivery instead would shift the time of day.
  EXPECT_DOUBLE_EQ(center.pending()[0].fireAt, 1000000.0 + 100 + 4 * 86400);
}

// The stored next id is the largest int, so five more ids cannot all be found by counting up.
// Starting again from 1 must step over the id 1 that is still pending. Both stored entries are due
// at 2000000, after the current 1000000, so initialize leaves them pending.
TEST_F(NotificationsTest, IdsNeverOverflowAndNeverNameTwoNotifications) {
  std::ofstream(dir.file("notifications.json"))
      << R"({"nextId": 2147483647, "pending": [{"id": 2147483646, "title": "t", "body": "b", "category": "", )"
      << R"("fireAt": 2e6, "repeat": "daily"}, {"id": 1, "title": "t", "body": "b", "category": "", )"
      << R"("fireAt": 2e6, "repeat": "daily"}]})";
  auto center = make();
  center.initialize();
  ASSERT_EQ(center.pending().size(), 2u);
  std::set<int> ids{1, 2147483646};
  for (int i = 0; i < 5; ++i) {
    const int id = center.schedule("Zindrel", "x", "", 60, NotificationRepeat::None);
    EXPECT_GE(id, 1);
    // insert reports false in second when the id is already in the set, which starts with the two
    // ids from the file.
    EXPECT_TRUE(ids.insert(id).second) << "id " << id << " given twice";
  }
}

}  // namespace
