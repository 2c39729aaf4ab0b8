// The store-services manager after a real boot: its configuration, rating, refused links, the
// back key on each platform, and the daily reminder across going to the background and back.
#include "src/services/stub_manager.h"

#include <gtest/gtest.h>

#include "engine/core/analytics.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/save_store.h"
#include "engine/platform/platform_settings.h"
#include "engine/platform/services.h"
#include "src/data/data_manager.h"
#include "src/menus/profile.h"
#include "src/menus/quit.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"

namespace {

using eng::platform::NotificationRepeat;
using eng::platform::PlatformKind;

class StubManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run.boot();
    stub = StubManager::instance.get();
    ASSERT_TRUE(stub);
    Profile::instance->close(false);
  }
  void TearDown() override { eng::platform::settings().platform = PlatformKind::Desktop; }
  Data& data() { return DataManager::instance->data; }
  eng::platform::NotificationCenter& notifications() { return eng::platform::services().notifications(); }
  void frame() { run.world.tick(1.0f / 60); }

  testkit::TempDir dir;
  testkit::GameRun run{dir.path()};
  StubManager* stub = nullptr;
  eng::LogCapture log;
};

TEST_F(StubManagerTest, TheStorePageIsTheDetailsAddressCompletedWithTheApplicationIdentifier) {
  EXPECT_EQ(stub->repeatTitle, "Zindrel");
  EXPECT_EQ(stub->repeatDelay(), 96000.0);  // 25 h + 100 min
  EXPECT_EQ(stub->repeatType, NotificationRepeat::Daily);
  ASSERT_TRUE(stub->storeUrlCompleted());
  EXPECT_EQ(stub->androidAppUrl, "https://play.google.com/store/apps/details?id=com.zindrel.jetfighter");
  // Completed once: a later frame does not append it again.
  frame();
  EXPECT_EQ(stub->gameStoreUrl(), stub->androidAppUrl);
  for (const std::string& url : {stub->androidAppUrl, stub->moreGamesUrl, stub->facebookUrl, stub->youtubeUrl})
    EXPECT_TRUE(eng::platform::isAllowedUrl(url)) << url;
}

TEST_F(StubManagerTest, ManualRateFromANewPlayerSendsLevelOneAndSavesIsRated) {
  eng::analytics::clear();
  stub->manualRate();
  EXPECT_EQ(eng::analytics::events(), std::vector<std::string>{"StubManager::manualRate() - Opted to rate at Level=1"});
  EXPECT_TRUE(data().isRated);
  eng::SaveStore file(run.saveFile());
  EXPECT_TRUE((*file.get(DataManager::key))["isRated"].get<bool>());
  EXPECT_EQ(eng::platform::testLinks()->opened, std::vector<std::string>{stub->androidAppUrl});
}

TEST_F(StubManagerTest, ARefusedLinkIsLoggedAndNothingIsOpened) {
  stub->facebookUrl = "javascript:alert(1)";
  stub->youtubeUrl = "http://www.youtube.com/";  // plain http is refused too
  stub->facebook();
  stub->youtube();
  auto* links = eng::platform::testLinks();
  EXPECT_TRUE(links->opened.empty());
  EXPECT_EQ(links->refused.size(), 2u);
  EXPECT_TRUE(log.containsPart("refused to open 'javascript:alert(1)'"));
}

TEST_F(StubManagerTest, PopupLogsAndShowsAnAlertTitledAlert) {
  stub->popup("No video available");
  EXPECT_TRUE(log.contains("No video available"));
  const auto& history = eng::platform::services().alerts().history;
  ASSERT_FALSE(history.empty());
  EXPECT_EQ(history.back().title, "Alert");
  EXPECT_EQ(history.back().message, "No video available");
}

// The back key: how often it goes down in one frame, on which platform, with the quit dialog
// shown already or not.
struct BackCase {
  const char* label;
  PlatformKind platform;
  int presses;  // down and up, all before the same frame
  bool quitShownBefore;
  bool quitShownAfter;
};

class BackKeyTest : public StubManagerTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackKeyTest, OpensOneQuitDialogOnAndroidOnly) {
  const BackCase& c = GetParam();
  eng::platform::settings().platform = c.platform;
  Quit& quit = *Quit::instance.get();
  if (c.quitShownBefore) quit.show();
  for (int i = 0; i < c.presses; ++i) {
    run.world.input().postKey(eng::Key::Escape, true);
    run.world.input().postKey(eng::Key::Escape, false);
  }
  frame();
  EXPECT_EQ(quit.isVisible, c.quitShownAfter);
  EXPECT_EQ(quit.gameObject().activeSelf(), c.quitShownAfter);
  EXPECT_EQ(run.world.findObjectsOfType<Quit>(true).size(), 1u);
  if (!c.quitShownAfter) return;
  // A second press while it is shown leaves it as it is.
  run.world.input().postKey(eng::Key::Escape, true);
  frame();
  EXPECT_TRUE(quit.isVisible);
}

INSTANTIATE_TEST_SUITE_P(StubManager, BackKeyTest,
                         ::testing::Values(BackCase{"AndroidOnce", PlatformKind::Android, 1, false, true},
                                           BackCase{"AndroidThriceInOneFrame", PlatformKind::Android, 3, false, true},
                                           BackCase{"AndroidWhileShown", PlatformKind::Android, 1, true, true},
                                           BackCase{"AndroidNotPressed", PlatformKind::Android, 0, false, false},
                                           BackCase{"Desktop", PlatformKind::Desktop, 2, false, false}),
                         [](const ::testing::TestParamInfo<BackCase>& i) { return std::string(i.param.label); });

TEST_F(StubManagerTest, TheBackKeyWithNoQuitDialogDoesNothing) {
  eng::platform::settings().platform = PlatformKind::Android;
  run.world.destroy(&Quit::instance->gameObject());
  frame();
  ASSERT_FALSE(Quit::instance);
  run.world.input().postKey(eng::Key::Escape, true);
  frame();  // no dialog to open, and no crash
  EXPECT_FALSE(Quit::instance);
}

TEST_F(StubManagerTest, GoingToTheBackgroundSchedulesOneDailyReminderAndComingBackClearsIt) {
  ASSERT_TRUE(notifications().initialized());  // on the manager's first frame
  run.world.applicationPause(true);
  const auto pending = notifications().pending();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].title, "Zindrel");
  EXPECT_EQ(pending[0].body, "Your jet is fuelled and the gates are lit. Take off!");  // the content's text
  EXPECT_EQ(pending[0].repeat, NotificationRepeat::Daily);
  // The test doubles run on the world's clock: the delay is measured from now.
  const double now = 1.7e9 + run.world.time().unscaledTime;
  EXPECT_NEAR(pending[0].fireAt - now, 96000.0, 1e-3);

  run.world.applicationPause(false);
  EXPECT_TRUE(notifications().pending().empty());
  EXPECT_TRUE(notifications().delivered().empty());

  // Back and forth in quick succession: each return cancels what the leave scheduled.
  for (int i = 0; i < 3; ++i) {
    run.world.applicationPause(true);
    run.world.applicationPause(false);
  }
  EXPECT_TRUE(notifications().pending().empty());
  // Each leave after a return schedules one more.
  run.world.applicationPause(true);
  EXPECT_EQ(notifications().pending().size(), 1u);
}

TEST_F(StubManagerTest, ADeliveredReminderIsRemovedOnReturn) {
  stub->repeatDelayHours = 0;
  stub->repeatDelayMinutes = 0;
  stub->repeatDelaySeconds = 2;
  run.world.applicationPause(true);
  run.advance(3.0);
  ASSERT_EQ(notifications().delivered().size(), 1u);
  run.world.applicationPause(false);
  EXPECT_TRUE(notifications().delivered().empty());
  EXPECT_TRUE(notifications().pending().empty());
}

}  // namespace
