// The desktop stand-ins' screens, driven the way a player drives them: by clicking.
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/platform/platform_fixture.h"
#include "tests/support/temp_dir.h"

namespace {
using namespace eng::platform;

// Plays through the desktop services' advertisement, store, alert and note screens inside a real
// world, finding widgets by path and clicking them. The fixture installs the services, and ticking
// the world is what brings the overlay up to date and lets answers reach the listeners. Tests
// therefore follow a pattern: make a request, tick, check the screen, click, tick again, check the
// result. Paths and button names in the overlay are part of what is tested, so renaming a widget
// breaks these tests.
class OverlayTest : public platformtest::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // Set before the services are made, so that data they keep under this directory lands in the
    // temporary folder.
    eng::paths::setDataDir(dir.path());
    settings().adLength = 5.0f;
    settings().adSkipAfter = 2.0f;
    settings().ads = {AdReadiness::Mode::Ready, 0};
    // Leaves a purchase open until the player answers the dialog, which the store test depends on.
    settings().store = StoreAnswer::Ask;
    scoped = std::make_unique<ScopedServices>(makeDesktopServices());
    world.tick(1.0f / 60.0f);
  }
  void TearDown() override {
    // Removes the services before the base fixture takes down its own state, and while the world
    // and the folder still exist. Left to the destructor, this would happen after the base
    // TearDown.
    scoped.reset();
    PlatformTest::TearDown();
  }
  // False both for a widget that does not exist and for one hidden by itself or by a parent, so a
  // false result does not prove that the path is right.
  bool shown(const char* path) {
    auto* go = world.findByPath(path);
    return go && go->activeInHierarchy();
  }
  void click(const char* path) {
    std::string error;
    // A failed assertion here leaves click but not the test that called it. The message carries
    // the path and the reason given by the UI.
    ASSERT_TRUE(eng::ui::clickWidget(world, world.findByPath(path), error)) << path << ": " << error;
  }

  eng::LogCapture log;
  testkit::TempDir dir;
  eng::World world;
  std::unique_ptr<ScopedServices> scoped;
};

TEST_F(OverlayTest, AdvertisementCoversTheScreenAndIsSkippedWithItsButton) {
  std::vector<std::string> seen;
  services().ads().skipped.addListener([&](const AdEvent&) { seen.push_back("skipped"); });
  services().ads().completed.addListener([&](const AdEvent&) { seen.push_back("completed"); });
  services().ads().initialize();
  services().ads().show(AdKind::Rewarded);
  world.time().timeScale = 0.0f;  // the game froze its time: the advertisement still runs
  world.tick(1.0f / 60.0f);
  EXPECT_TRUE(shown("PlatformOverlay/Advertisement"));
  EXPECT_FALSE(shown("PlatformOverlay/Advertisement/Skip"));
  // Passes the 2 s after which skipping is offered, well short of the 5 s end.
  world.advance(2.1);
  ASSERT_TRUE(shown("PlatformOverlay/Advertisement/Skip"));
  click("PlatformOverlay/Advertisement/Skip");
  // The click only asks for the skip; the event and the closing of the screen come with the next
  // frame.
  world.tick(1.0f / 60.0f);
  EXPECT_EQ(seen, (std::vector<std::string>{"skipped"}));
  EXPECT_FALSE(shown("PlatformOverlay/Advertisement"));
}

TEST_F(OverlayTest, AdvertisementWatchedToTheEndCompletes) {
  int completed = 0;
  services().ads().completed.addListener([&](const AdEvent&) { ++completed; });
  services().ads().initialize();
  services().ads().show(AdKind::Interstitial);
  // 5.2 s run past the 5 s length without a click, and the counter shows that completion is raised
  // once.
  world.advance(5.2);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(shown("PlatformOverlay/Advertisement"));
}

// The parameter is the name of the button to click, used as the last part of its path.
class StoreDialog : public OverlayTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(StoreDialog, ButtonAnswersThePurchase) {
  std::vector<std::string> seen;
  auto& store = services().purchases();
  store.completed.addListener([&](const std::string& id) { seen.push_back("completed " + id); });
  store.failed.addListener(
      [&](const std::string& id, const std::string& r) { seen.push_back("failed " + id + " " + r); });
  store.initialize({{"Remove Ads", ProductType::NonConsumable, "Remove Ads", "$2.99", "No interstitials"}});
  world.tick(1.0f / 60.0f);
  store.purchase("Remove Ads");
  world.tick(1.0f / 60.0f);
  ASSERT_TRUE(shown("PlatformOverlay/Store"));
  // Held as a string so that the comparisons below look at the text; two const char pointers would
  // compare addresses.
  const std::string button = GetParam();
  click(("PlatformOverlay/Store/Panel/" + button).c_str());
  world.tick(1.0f / 60.0f);
  EXPECT_FALSE(shown("PlatformOverlay/Store"));
  EXPECT_EQ(seen, (std::vector<std::string>{button == "Confirm" ? "completed Remove Ads"
                                                                : "failed Remove Ads UserCancelled"}));
  // Ownership must agree with the event: confirming grants the product and cancelling leaves it
  // unowned.
  EXPECT_EQ(store.isOwned("Remove Ads"), button == "Confirm");
}

INSTANTIATE_TEST_SUITE_P(Overlay, StoreDialog, ::testing::Values("Confirm", "Cancel"));

TEST_F(OverlayTest, AlertsAreAnsweredOneAfterAnotherWithoutStoppingTheGame) {
  std::vector<std::string> pressed;
  // Given no buttons, this alert still gets one to close it, as the click on Button0 shows. The
  // second alert waits until then.
  services().alerts().show("Alert", "Please select a product.");
  services().alerts().show("Quit", "Leave?",
                           {{"Yes", [&] { pressed.push_back("yes"); }}, {"No", [&] { pressed.push_back("no"); }}});
  world.tick(1.0f / 60.0f);
  ASSERT_TRUE(shown("PlatformOverlay/Alert"));
  EXPECT_EQ(world.findByPath("PlatformOverlay/Alert/Panel/Message")->getComponent<eng::ui::Text>()->text,
            "Please select a product.");
  EXPECT_FALSE(shown("PlatformOverlay/Alert/Panel/Button1"));
  click("PlatformOverlay/Alert/Panel/Button0");
  world.tick(1.0f / 60.0f);
  EXPECT_EQ(world.findByPath("PlatformOverlay/Alert/Panel/Title")->getComponent<eng::ui::Text>()->text, "Quit");
  ASSERT_TRUE(shown("PlatformOverlay/Alert/Panel/Button1"));
  // Buttons are numbered in the order of the list, so Button1 is No and its callback alone may
  // run.
  click("PlatformOverlay/Alert/Panel/Button1");
  world.tick(1.0f / 60.0f);
  EXPECT_EQ(pressed, (std::vector<std::string>{"no"}));
  EXPECT_FALSE(shown("PlatformOverlay/Alert"));
}

TEST_F(OverlayTest, OverlaySurvivesSceneLoads) {
  world.registerScene("Menu", [](eng::World&) {});
  services().alerts().note("Shared: https://example.com/");
  world.tick(1.0f / 60.0f);
  // Two frames follow, so that the load has taken place and the overlay has been updated in the
  // new scene before the check.
  world.loadScene("Menu");
  world.tick(1.0f / 60.0f);
  world.tick(1.0f / 60.0f);
  EXPECT_TRUE(shown("PlatformOverlay/Notes/Note0"));
  // The note must outlast the scene change but be gone after another 3.5 s.
  world.advance(3.5);
  EXPECT_FALSE(shown("PlatformOverlay/Notes/Note0"));
}

}  // namespace
