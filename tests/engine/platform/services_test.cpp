// The service registry, the settings the flags set, and the smaller services.
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "tests/engine/platform/platform_fixture.h"
#include "tests/support/temp_dir.h"

namespace {
using namespace eng::platform;
using platformtest::PlatformTest;

// Checks that configure() turns flag strings into the shared settings, that the active services
// answer from those settings, and that the smaller services do their work without a device.
// ScopedServices installs a set of services for its own lifetime, and the free functions
// services(), testAds(), testLinks() and testInfo() reach into whichever set is installed, so a
// test opens its scope before asking them for pointers. Tests on PlatformTest may change the
// settings freely because the fixture puts them back. The alert queue tests use a queue of their
// own instead.
struct FlagCase {
  const char* platform;
  const char* ads;
  const char* store;
  bool ok;
};
// googletest prints a failing case through this. The quotes keep blank flags visible: the fourth
// case prints as '' '' 'fail'.
std::ostream& operator<<(std::ostream& o, const FlagCase& c) {
  return o << "'" << c.platform << "' '" << c.ads << "' '" << c.store << "'";
}
class Flags : public PlatformTest, public ::testing::WithParamInterface<FlagCase> {};

// configure() reports success as an empty string and refusal as a message, so emptiness is
// compared with ok. Streaming the message shows why a good case was refused.
TEST_P(Flags, AreAppliedOrRefusedWithAMessage) {
  const FlagCase& c = GetParam();
  const std::string error = configure(c.platform, c.ads, c.store);
  EXPECT_EQ(error.empty(), c.ok) << error;
}

// The accepted rows show that a blank flag is allowed, so each refused row fails on its one
// filled-in value. "delay:-1" is a number but negative, and "delay:3x" has text left over after
// the number.
INSTANTIATE_TEST_SUITE_P(Platform, Flags,
                         ::testing::Values(FlagCase{"android", "ready", "ask", true},
                                           FlagCase{"desktop", "never", "confirm", true},
                                           FlagCase{"", "delay:2.5", "cancel", true}, FlagCase{"", "", "fail", true},
                                           FlagCase{"ios", "", "", false}, FlagCase{"", "delay:", "", false},
                                           FlagCase{"", "delay:-1", "", false}, FlagCase{"", "delay:3x", "", false},
                                           FlagCase{"", "sometimes", "", false}, FlagCase{"", "", "maybe", false}));

TEST_F(PlatformTest, FlagsSetWhatTheServicesAnswer) {
  ASSERT_EQ(configure("android", "delay:2.5", "cancel"), "");
  EXPECT_EQ(settings().ads.mode, AdReadiness::Mode::Delay);
  EXPECT_FLOAT_EQ(settings().ads.delay, 2.5f);
  EXPECT_EQ(settings().store, StoreAnswer::Cancel);
  ScopedServices s;
  EXPECT_TRUE(s->info().isAndroid());
  EXPECT_EQ(s->info().platformName(), "Android");
  // The services were created under the android flags and are not rebuilt here, so the answers
  // below change only if info() reads the settings at each call.
  ASSERT_EQ(configure("desktop", "", ""), "");
  EXPECT_FALSE(s->info().isAndroid());
  EXPECT_EQ(s->info().platformName(), "Desktop");
  EXPECT_EQ(s->info().applicationIdentifier(), settings().applicationId);
}

TEST_F(PlatformTest, TestDoublesAreTheDefaultAndAScopeSwapsThemBack) {
  Services* outer = &services();
  EXPECT_NE(testLinks(), nullptr);
  {
    ScopedServices inner;
    EXPECT_NE(&services(), outer);
    services().links().openUrl("https://example.com/");
    EXPECT_EQ(testLinks()->opened, (std::vector<std::string>{"https://example.com/"}));
  }
  // Comparing addresses shows that the very same outer set is back, not a fresh one like it.
  EXPECT_EQ(&services(), outer);
}

TEST_F(PlatformTest, TheWorldPumpsTheStandInsOnceAFrameInUnscaledTime) {
  eng::World world;
  ScopedServices s;
  auto* ads = testAds();
  auto* alerts = &s->alerts();
  alerts->note("hello", 1.0f);
  ads->ready[0] = false;
  ads->show(AdKind::Interstitial);
  std::vector<std::string> failures;
  // The listener is added after show() and still hears the failure, so the failure is held back
  // until the tick.
  ads->failed.addListener([&](const AdEvent& e) { failures.push_back(e.reason); });
  world.time().timeScale = 0.0f;  // the game is frozen; the platform is not
  world.tick(0.1f);
  EXPECT_EQ(failures, (std::vector<std::string>{"NotReady"}));
  // With the tick before, 1.1 unscaled seconds have passed, enough for the one-second note to go.
  // In scaled time no time would have passed at all.
  world.advance(1.0);
  EXPECT_TRUE(alerts->notes().empty());
}

TEST_F(PlatformTest, QuitAsksTheWorldToStop) {
  eng::World world;
  ScopedServices s;
  eng::LogCapture log;
  // quit() is handed no world, yet the request shows up on this one, so the world has to exist
  // before the call.
  s->info().quit();
  EXPECT_TRUE(world.quitRequested());
  EXPECT_EQ(testInfo()->quits, 1);
}

TEST_F(PlatformTest, ReleasingAssetsRunsEveryRegisteredCache) {
  eng::LogCapture log;
  int cleared = 0;
  const int id = addAssetCache("meshes", [&] {
    ++cleared;
    // The count a cache returns ends up in the log, as the "7 cached entries" looked for below.
    return std::size_t{7};
  });
  DesktopPlatformInfo info;
  info.releaseUnusedAssets();
  info.reclaimMemory();
  // The callback refers to the local counter, so it must be unregistered before the test ends. The
  // release that follows leaves the count at 1, as does reclaimMemory() above, which runs no
  // caches.
  removeAssetCache(id);
  info.releaseUnusedAssets();
  EXPECT_EQ(cleared, 1);
  EXPECT_TRUE(log.containsPart("7 cached entries"));
  EXPECT_TRUE(log.containsPart("Reclaimed memory"));
}

TEST_F(PlatformTest, ScreenSleepPolicyIsKept) {
  DesktopPlatformInfo info;  // no window: only the policy changes
  info.setScreenSleepTimeout(SleepTimeout::NeverSleep);
  EXPECT_EQ(info.screenSleepTimeout(), SleepTimeout::NeverSleep);
  info.setScreenSleepTimeout(SleepTimeout::SystemSetting);
  EXPECT_EQ(info.screenSleepTimeout(), SleepTimeout::SystemSetting);
}

TEST_F(PlatformTest, DesktopSharingRemembersTheTextAndSaysSoInGame) {
  ScopedServices s;
  eng::LogCapture log;
  DesktopSharing sharing;
  // This object is not part of the installed set, yet its note lands in that set's alerts, so it
  // finds them through the active services.
  sharing.shareText("https://play.google.com/store/apps/details?id=com.zindrel.jetfighter");
  EXPECT_EQ(sharing.lastShared(), "https://play.google.com/store/apps/details?id=com.zindrel.jetfighter");
  ASSERT_EQ(s->alerts().notes().size(), 1u);
  EXPECT_EQ(s->alerts().notes()[0].text,
            "Shared: https://play.google.com/store/apps/details?id=com.zindrel.jetfighter");
}

TEST(AlertQueueTest, AnswersOneAlertAtATimeInOrder) {
  eng::LogCapture log;
  AlertQueue alerts;
  std::vector<std::string> pressed;
  alerts.show("Alert", "Rewarded Ad Not Available, Try Later.");
  alerts.show("Quit?", "Leave the game?",
              {{"Yes", [&] { pressed.push_back("yes"); }}, {"No", [&] { pressed.push_back("no"); }}});
  ASSERT_NE(alerts.current(), nullptr);
  EXPECT_EQ(alerts.current()->buttons.size(), 1u);  // "OK" by default
  EXPECT_EQ(alerts.current()->buttons[0].label, "OK");
  EXPECT_TRUE(alerts.press(0));
  EXPECT_EQ(alerts.current()->title, "Quit?");
  EXPECT_TRUE(alerts.press(1));
  // Both alerts are answered by now, so a press finds nothing, returns false and runs no handler.
  EXPECT_FALSE(alerts.press(0));
  EXPECT_EQ(pressed, (std::vector<std::string>{"no"}));
  EXPECT_EQ(alerts.history.size(), 2u);
  EXPECT_TRUE(log.contains("Alert: Alert - Rewarded Ad Not Available, Try Later."));
}

TEST(AlertQueueTest, AButtonMayRaiseTheNextAlert) {
  eng::LogCapture log;
  AlertQueue alerts;
  // The handler calls show() while press() is still running on the same queue, so press() has to
  // cope with the queue growing under it.
  alerts.show("A", "first", {{"Next", [&] { alerts.show("B", "second"); }}});
  alerts.press(0);
  ASSERT_NE(alerts.current(), nullptr);
  EXPECT_EQ(alerts.current()->title, "B");
}

// A subsystem made on first use from inside another subsystem's hook (a button click in the
// UI's afterLateUpdate that opens a store dialog) must not disturb the frame's walk.
struct MakesAnother : eng::Subsystem {
  explicit MakesAnother(eng::World& w) : world(w) {}
  void afterLateUpdate() override { world.subsystem<PlatformFrame>(); }
  eng::World& world;
};

TEST(PlatformFrameTest, CanBeMadeDuringTheFramesSubsystemWalk) {
  eng::World world;
  world.subsystem<MakesAnother>();
  world.tick(0.1f);
  // The first tick creates PlatformFrame in the middle of the walk, and this one walks with it
  // already present.
  world.tick(0.1f);
  EXPECT_NE(world.findSubsystem<PlatformFrame>(), nullptr);
}

TEST(DesktopServicesTest, KeepTheirFilesInTheDataFolder) {
  testkit::TempDir dir;
  // The folder is set before the services are made, so their files land in the temporary one,
  // which is declared first and so outlives them.
  eng::paths::setDataDir(dir.path());
  eng::LogCapture log;
  ScopedServices s(makeDesktopServices());
  s->notifications().initialize();
  s->notifications().schedule("Zindrel", "Drive amazing sports cars!", "", 60, NotificationRepeat::Daily);
  EXPECT_FALSE(testkit::readFile(dir.file("notifications.json")).empty());
  // The installed set is the desktop one, so there is no test double to hand out.
  EXPECT_EQ(testLinks(), nullptr);
}

}  // namespace
