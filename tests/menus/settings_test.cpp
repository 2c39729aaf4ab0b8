// The settings popup: the sound switch, the pending control scheme, its use from the pause
// dialog during a level, and the purchase buttons.
#include "src/menus/settings.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/core/analytics.h"
#include "engine/core/save_store.h"
#include "engine/ui/ui_system.h"
#include "src/app/sound_manager.h"
#include "src/app/ui_manager.h"
#include "src/data/data_manager.h"
#include "src/flight/controls_manager.h"
#include "src/level/game_controller.h"
#include "src/level/game_manager.h"
#include "src/level/game_view.h"
#include "src/level/ghost_settings.h"
#include "src/menus/level_selection.h"
#include "src/menus/main_menu.h"
#include "src/menus/pause.h"
#include "src/menus/profile.h"
#include "src/menus/welcome_back.h"
#include "src/services/iap_manager.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"

namespace {

using Kind = eng::AudioEvent::Kind;

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run.boot();
    MainMenu::instance->close(false);
    Profile::instance->close(false);
    WelcomeBack::instance->close(false);
    settings = Settings::instance.get();
    ASSERT_NE(settings, nullptr);
  }
  // Shows the screen and runs its first activation (faces, markers, buttons).
  void open() {
    settings->show();
    run.world.tick(1.0f / 60.0f);
    audio().clear();
  }
  void click(const eng::Ref<eng::ui::Button>& b) {
    std::string error;
    ASSERT_TRUE(eng::ui::clickWidget(run.world, &b->gameObject(), error)) << error;
  }
  eng::NullAudioBackend& audio() { return *run.world.subsystem<eng::AudioSystem>().nullBackend(); }
  int taps() { return audio().count(Kind::OneShot, "tap"); }
  Data& data() { return DataManager::instance->data; }
  nlohmann::json saved() { return *eng::SaveStore(run.saveFile()).get(DataManager::key); }

  testkit::TempDir dir;
  testkit::GameRun run{dir.path()};
  Settings* settings = nullptr;
};

// The sound button from every starting pair of flags and from each screen it can be reached on.
struct SoundCase {
  bool sound, music;
  UILayer layer;
  const char* event;
};

class SoundButton : public SettingsTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(SoundButton, SetsBothFlagsToTheNewValueSavesThemAndShowsTheFace) {
  const SoundCase c = GetParam();
  data().uiData.soundFlag = c.sound;
  data().uiData.musicFlag = c.music;
  UIManager::instance->updateUI(c.layer);
  open();
  click(settings->soundButton);

  const bool on = !c.sound;
  EXPECT_EQ(data().uiData.soundFlag, on);
  EXPECT_EQ(data().uiData.musicFlag, on);  // one switch: never left disagreeing
  EXPECT_EQ(saved()["uiData"]["soundFlag"].get<bool>(), on);
  EXPECT_EQ(saved()["uiData"]["musicFlag"].get<bool>(), on);
  EXPECT_EQ(settings->soundOn->activeSelf(), on);
  EXPECT_EQ(settings->soundOff->activeSelf(), !on);
  EXPECT_EQ(taps(), on ? 1 : 0);  // turning sound on confirms with a tap
  EXPECT_TRUE(eng::analytics::sent(c.event)) << c.event;
}

INSTANTIATE_TEST_SUITE_P(
    Flags, SoundButton,
    ::testing::Values(SoundCase{true, true, UILayer::Main, "Settings::toggleSound(), soundFlag = False At Screen Main"},
                      SoundCase{false, false, UILayer::VehicleSelection,
                                "Settings::toggleSound(), soundFlag = True At Screen VehicleSelection"},
                      SoundCase{true, false, UILayer::LevelSelection,
                                "Settings::toggleSound(), soundFlag = False At Screen LevelSelection"},
                      SoundCase{false, true, UILayer::Gameplay,
                                "Settings::toggleSound(), soundFlag = True At Screen Gameplay"}));

TEST_F(SettingsTest, TurningSoundOffInTheMenusStopsTheMusicAtOnce) {
  SoundManager::instance->menuLoop(true);
  ASSERT_TRUE(SoundManager::instance->audioSource->isPlaying());
  open();
  click(settings->soundButton);
  EXPECT_FALSE(SoundManager::instance->audioSource->isPlaying());
  click(settings->soundButton);
  EXPECT_TRUE(SoundManager::instance->audioSource->isPlaying());
}

TEST_F(SettingsTest, TheSchemeIsStoredOnlyWhenItDiffersOnClose) {
  ASSERT_EQ(data().controlType, ControlType::Touch);
  open();
  EXPECT_TRUE(settings->touch->activeSelf());
  click(settings->controlsButton);
  EXPECT_TRUE(settings->tilt->activeSelf());
  EXPECT_FALSE(settings->touch->activeSelf());
  click(settings->controlsButton);
  audio().clear();
  click(settings->closeButton);
  EXPECT_EQ(data().controlType, ControlType::Touch);
  EXPECT_EQ(taps(), 1);  // the close button's only

  open();
  click(settings->controlsButton);
  EXPECT_EQ(saved()["controlType"].get<int>(), 0);  // nothing stored while open
  audio().clear();
  click(settings->closeButton);
  EXPECT_EQ(data().controlType, ControlType::Tilt);
  EXPECT_EQ(saved()["controlType"].get<int>(), 1);
  EXPECT_EQ(taps(), 2);  // stored, and the close button

  // Reopening reloads the pending scheme from the record.
  settings->tempControlType = ControlType::Touch;
  settings->show();
  EXPECT_EQ(settings->tempControlType, ControlType::Tilt);
}

TEST_F(SettingsTest, AdRemovalReadsAdsRemovedAndTakesNoPressOnceOwned) {
  open();
  EXPECT_EQ(settings->removeAdsText->text, "REMOVE ADS");
  click(settings->removeAdsButton);
  EXPECT_TRUE(eng::analytics::sent("[IAP] IapManager::RemoveAds() - attempt to purchase"));
  auto* store = eng::platform::testStore();
  ASSERT_EQ(store->requests.size(), 1u);
  store->completeNext();
  EXPECT_TRUE(data().iapData.adsBought);
  EXPECT_EQ(settings->removeAdsText->text, "ADS REMOVED");  // at once, with the popup open
  EXPECT_FALSE(settings->removeAdsButton->interactable);
  std::string error;
  EXPECT_FALSE(eng::ui::clickWidget(run.world, &settings->removeAdsButton->gameObject(), error));
  EXPECT_TRUE(store->requests.empty());

  click(settings->restoreButton);
  EXPECT_EQ(store->restores, 1);
}

// ---------------------------------------------------------------------------------------------
// Over a running level, from the pause dialog.

class SettingsInLevelTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    LevelSelection::instance->close(false);
    data().tempLevel = data().levels[1];  // level 2: no tutorial
    run.world.loadScene(data().tempLevel.name);
    run.world.tick(1.0f / 60.0f);
    controller = GameManager::instance->controller.get();
    controller->start();
    run.advance(2.5);  // loading cover and fade: the countdown runs, the controls are up
    ASSERT_TRUE(ControlsManager::instance);
    ASSERT_TRUE(ControlsManager::instance->controlsCanvas->activeInHierarchy());
    UIManager::instance->updateUI(UILayer::Gameplay);
  }
  GameController* controller = nullptr;
};

TEST_F(SettingsInLevelTest, IsUsableFromThePauseDialogAndANewSchemeAppliesAtOnceWithTheMusicKept) {
  auto* music = SoundManager::instance->audioSource.get();
  ASSERT_TRUE(music->isPlaying());
  const auto gameLoop = music->clip();
  auto* steering = ControlsManager::instance->steeringButtons.get();
  ASSERT_TRUE(steering->activeInHierarchy());

  std::string error;
  ASSERT_TRUE(eng::ui::clickWidget(run.world, &GameView::instance->pauseButton->gameObject(), error)) << error;
  ASSERT_TRUE(Pause::instance->isVisible);
  run.world.tick(1.0f / 60.0f);  // the pause dialog's first activation binds its buttons
  ASSERT_TRUE(eng::ui::clickWidget(run.world, &Pause::instance->settingsButton->gameObject(), error)) << error;
  ASSERT_TRUE(settings->isVisible);
  run.world.tick(1.0f / 60.0f);
  // Every control of the popup takes the pointer over the pause dialog.
  click(settings->controlsButton);
  EXPECT_EQ(settings->tempControlType, ControlType::Tilt);
  click(settings->closeButton);
  EXPECT_FALSE(settings->isVisible);
  EXPECT_TRUE(Pause::instance->isVisible);
  EXPECT_EQ(run.world.time().timeScale, 0.0f);  // still paused

  EXPECT_EQ(data().controlType, ControlType::Tilt);
  EXPECT_FALSE(steering->activeSelf());  // tilt: the steering pad goes at once
  ASSERT_TRUE(eng::ui::clickWidget(run.world, &Pause::instance->closeButton->gameObject(), error)) << error;
  EXPECT_EQ(run.world.time().timeScale, 1.0f);
  EXPECT_EQ(music->clip(), gameLoop);  // the attempt keeps its music
  EXPECT_TRUE(music->isPlaying());
  const int before = controller->time;
  run.advance(2.0);
  EXPECT_LT(controller->time, before);  // and its countdown
}

}  // namespace

namespace {

// The best-run ghost switch: a press flips it with the tap, shows the other face and keeps the
// choice in its own file, which a later start reads back; a mangled file leaves the ghost on.
TEST_F(SettingsTest, GhostSwitchFlipsAndIsKeptInItsOwnFile) {
  ghost_settings::forget();
  open();
  ASSERT_TRUE(ghost_settings::enabled());
  EXPECT_TRUE(settings->ghostOn->activeSelf());
  EXPECT_FALSE(settings->ghostOff->activeSelf());
  click(settings->ghostButton);
  EXPECT_FALSE(ghost_settings::enabled());
  EXPECT_FALSE(settings->ghostOn->activeSelf());
  EXPECT_TRUE(settings->ghostOff->activeSelf());
  EXPECT_EQ(taps(), 1);
  EXPECT_EQ(nlohmann::json::parse(testkit::readFile(dir.file("ghost.json"))),
            nlohmann::json({{"version", 1}, {"ghost", false}}));
  EXPECT_FALSE(saved().contains("ghost")) << "nothing added to the progress record";
  ghost_settings::forget();
  EXPECT_FALSE(ghost_settings::enabled()) << "read back from the file";

  testkit::writeFile(dir.file("ghost.json"), "{\"version\": 7, \"ghost\": false}");
  ghost_settings::forget();
  EXPECT_TRUE(ghost_settings::enabled());
  ghost_settings::forget();
}

}  // namespace
