// The advertising stand-in reaches every outcome: ready or not, watched, skipped, failed.
#include "engine/platform/ads.h"

#include "engine/core/log.h"
#include "tests/engine/platform/platform_fixture.h"

namespace {
using eng::platform::AdEvent;
using eng::platform::AdKind;
using eng::platform::AdReadiness;
using eng::platform::DesktopAds;

class DesktopAdsTest : public platformtest::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // The tests are built around these two numbers: 4.9 s of running leaves 0.1 s to watch, and
    // skipping opens at 2.0 s.
    settings().adLength = 5.0f;
    settings().adSkipAfter = 2.0f;
    ads.completed.addListener(
        [this](const AdEvent& e) { events.push_back(std::string("completed ") + adKindName(e.kind)); });
    ads.skipped.addListener(
        [this](const AdEvent& e) { events.push_back(std::string("skipped ") + adKindName(e.kind)); });
    ads.failed.addListener([this](const AdEvent& e) { events.push_back("failed " + e.reason); });
  }
  void run(float seconds) {
    // The small margin absorbs rounding in the summed 0.1 steps. Without it t could land just
    // under the target and add an extra step; with it run(4.9f) makes 49 updates.
    for (float t = 0; t < seconds - 1e-4f; t += 0.1f) ads.update(0.1f);
  }
  eng::LogCapture log;
  DesktopAds ads;
  std::vector<std::string> events;
};

TEST_F(DesktopAdsTest, ReadyAdvertisementIsWatchedToItsEndInRealTime) {
  settings().ads = {AdReadiness::Mode::Ready, 0};
  ads.initialize();
  ASSERT_TRUE(ads.isReady(AdKind::Rewarded));
  ads.show(AdKind::Rewarded);
  EXPECT_TRUE(ads.isShowing());
  EXPECT_FALSE(ads.isReady(AdKind::Interstitial));  // nothing else while one is on screen
  run(4.9f);
  EXPECT_TRUE(events.empty());
  EXPECT_NEAR(ads.remaining(), 0.1f, 0.01f);
  // Two more steps take the total to 5.1 s, past the 5 s length, so the end is crossed whichever
  // way the sum was rounded.
  run(0.2f);
  EXPECT_EQ(events, (std::vector<std::string>{"completed Rewarded"}));
  EXPECT_FALSE(ads.isShowing());
  EXPECT_TRUE(ads.isReady(AdKind::Rewarded));  // the next one loads by itself
}

TEST_F(DesktopAdsTest, SkipIsOfferedOnlyAfterAMoment) {
  ads.initialize();
  ads.show(AdKind::Interstitial);
  run(1.0f);
  EXPECT_FALSE(ads.canSkip());
  EXPECT_FALSE(ads.skip());
  // The total is now right at the 2 s threshold with no spare step, so reaching it has to be
  // enough.
  run(1.0f);
  EXPECT_TRUE(ads.canSkip());
  EXPECT_TRUE(ads.skip());
  EXPECT_TRUE(events.empty());  // raised in the next frame, not inside skip()
  // A zero-length update delivers the waiting event without moving the clock.
  ads.update(0.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"skipped Interstitial"}));
}

TEST_F(DesktopAdsTest, NeverReadyFailsTheShowAndLoadsForNothing) {
  settings().ads = {AdReadiness::Mode::Never, 0};
  ads.initialize();
  run(30.0f);
  EXPECT_FALSE(ads.isReady(AdKind::Rewarded));
  ads.load(AdKind::Rewarded);
  // Showing when nothing is ready puts no advertisement on screen; the failure arrives as an event
  // in the next update.
  ads.show(AdKind::Rewarded);
  EXPECT_FALSE(ads.isShowing());
  ads.update(0.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"failed NotReady"}));
}

TEST_F(DesktopAdsTest, DelayedReadinessComesThatLongAfterEachLoad) {
  settings().ads = {AdReadiness::Mode::Delay, 3.0f};
  ads.initialize();
  run(2.9f);
  EXPECT_FALSE(ads.isReady(AdKind::Interstitial));
  run(0.2f);
  EXPECT_TRUE(ads.isReady(AdKind::Interstitial));
  ads.show(AdKind::Interstitial);
  run(5.1f);
  EXPECT_EQ(events, (std::vector<std::string>{"completed Interstitial"}));
  // The reload must start when the advertisement closes, not when it is shown: 5.1 s have passed
  // since show, which would already cover a 3 s delay.
  EXPECT_FALSE(ads.isReady(AdKind::Interstitial));  // used up; the reload takes its 3 s again
  run(3.1f);
  EXPECT_TRUE(ads.isReady(AdKind::Interstitial));
}

TEST_F(DesktopAdsTest, NotInitialisedMeansNotReady) {
  EXPECT_FALSE(ads.isReady(AdKind::Interstitial));
  EXPECT_FALSE(ads.isInitialized());
}

TEST(ScriptedAdsTest, TestDecidesReadinessAndOutcome) {
  eng::platform::ScriptedAds ads;
  std::vector<std::string> seen;
  ads.completed.addListener([&](const AdEvent&) { seen.push_back("completed"); });
  ads.skipped.addListener([&](const AdEvent&) { seen.push_back("skipped"); });
  ads.failed.addListener([&](const AdEvent& e) { seen.push_back(e.reason); });
  ads.show(AdKind::Rewarded);
  ads.complete();
  ads.show(AdKind::Rewarded);
  ads.skipShown();
  // The flags are indexed by kind. The first two shows went through without touching them, so they
  // start out true.
  ads.ready[static_cast<int>(AdKind::Rewarded)] = false;
  ads.show(AdKind::Rewarded);
  ads.update(0);
  EXPECT_EQ(seen, (std::vector<std::string>{"completed", "skipped", "NotReady"}));
  // The refused show counts as well: one completed, one skipped and one not ready make 3.
  EXPECT_EQ(ads.shows[static_cast<int>(AdKind::Rewarded)], 3);
}

}  // namespace
