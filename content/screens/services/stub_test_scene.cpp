// The developer scene "Stub Test": the money at the top and one button per store service in a
// grid, over a plain dark background. It has no way back into the game.
#include "content/content.h"
#include "content/screens/menus/menu_layout.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/layout.h"
#include "src/services/stub_test.h"

namespace content {

namespace ui = eng::ui;

namespace {

// Builds a test scene: a camera that clears to a dark colour, then one canvas whose full-size
// panel holds a title, a coin label and ten buttons. The StubTest component on the canvas root
// gets the label and the buttons through its fields, and what a press does is left to it. The
// registration function at the end hands this builder to the world under the scene's name without
// calling it.
void buildStubTest(eng::World& w) {
  auto* cam = w.createObject("Main Camera");
  cam->setTag("MainCamera");
  auto* camera = cam->addComponent<eng::Camera>();
  camera->clearFlags = eng::CameraClearFlags::SolidColor;
  camera->backgroundColor = {0.05f, 0.06f, 0.09f, 1.0f};

  auto* root = ui::canvas(w, "StubTest", 0);
  auto* panel = &ui::panel(root, "Panel", ui::fill(), ui::theme().panel)->gameObject();
  ui::label(panel, "Title", "STUB TEST", ui::at(ui::anchor::Top, {0, -28}, {900, 56}), 44, menus::gameYellow());
  auto* test = root->addComponent<StubTest>();
  test->coins = ui::label(panel, "Coins", "", ui::at(ui::anchor::Top, {0, -96}, {900, 48}), 36);

  struct Entry {
    const char* name;
    const char* text;
    // A pointer to member names the StubTest field that the button goes into, so the loop needs no
    // case for each button.
    eng::Ref<ui::Button> StubTest::*field;
  };
  const Entry entries[] = {{"CoinIncrementer", "+$1M", &StubTest::coinIncrementer},
                           {"ShowBanner", "SHOW BANNER", &StubTest::showBanner},
                           {"HideBanner", "HIDE BANNER", &StubTest::hideBanner},
                           {"InterstitialAds", "INTERSTITIAL", &StubTest::interstitialAds},
                           {"RewardedAds", "REWARDED", &StubTest::rewardedAds},
                           {"ManualRate", "MANUAL RATE", &StubTest::manualRate},
                           {"AutoRate", "AUTO RATE", &StubTest::autoRate},
                           {"Share", "SHARE", &StubTest::share},
                           {"RemoveAds", "REMOVE ADS", &StubTest::removeAds},
                           {"Reset", "RESET", &StubTest::reset}};
  // Two rows of five, 220 x 72 each, 24 apart.
  constexpr float kW = 220, kH = 72, kGap = 24;
  // The bound must match the table: a larger one would read past its end, a smaller one would
  // leave some fields without a button.
  for (int i = 0; i < 10; ++i) {
    const int col = i % 5, row = i / 5;
    // Columns 0 to 4 become -2 to 2 steps of 244, so x runs from -488 to 488 about the centre; the
    // two rows sit at y 40 and -56.
    const float x = (static_cast<float>(col) - 2.0f) * (kW + kGap);
    const float y = 40.0f - static_cast<float>(row) * (kH + kGap);
    test->*(entries[i].field) = ui::button(panel, entries[i].name, entries[i].text, ui::centered({kW, kH}, {x, y}));
  }
}

}  // namespace

void registerStubTestScene(eng::World& world) { world.registerScene("Stub Test", buildStubTest); }

}  // namespace content
