// Music and effects obey the two sound settings.
#include "src/app/sound_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "content/boot/boot_templates.h"
#include "engine/audio/audio_system.h"
#include "src/app/ui_manager.h"
#include "src/data/data_manager.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"

namespace {

using Kind = eng::AudioEvent::Kind;

class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run.world.instantiate(content::makeDataManagerTemplate);
    run.world.instantiate(content::makeUIManagerTemplate);
    run.world.instantiate(content::makeSoundManagerTemplate);
    sound = SoundManager::instance.get();
    ui = &DataManager::instance->data.uiData;
    audio().clear();
  }
  eng::NullAudioBackend& audio() { return *run.world.subsystem<eng::AudioSystem>().nullBackend(); }
  eng::AudioSource& source() { return *sound->audioSource.get(); }

  testkit::TempDir dir;
  testkit::GameRun run{dir.path()};
  SoundManager* sound = nullptr;
  UIData* ui = nullptr;
};

TEST_F(SoundManagerTest, EachEffectPlaysItsOwnClipOnceOverTheMusic) {
  sound->menuLoop(true);
  const std::vector<std::pair<const char*, std::function<void()>>> effects = {
      {"tap", [this] { sound->tap(); }},
      {"coins", [this] { sound->coins(); }},
      {"buy", [this] { sound->buy(); }},
      {"locked", [this] { sound->locked(); }},
      {"checkpoint", [this] { sound->checkpoint(); }},
      {"levelCleared", [this] { sound->levelCleared(); }},
      {"levelFailed", [this] { sound->levelFailed(); }},
      {"landmine", [this] { sound->landmine(); }}};
  for (const auto& [clip, play] : effects) {
    play();
    EXPECT_EQ(audio().count(Kind::OneShot, clip), 1) << clip;
  }
  EXPECT_EQ(audio().count(Kind::OneShot), 8);
  EXPECT_TRUE(source().isPlaying());  // the effects did not stop the music
}

TEST_F(SoundManagerTest, SoundOffSilencesEffectsButMusicFollowsItsOwnFlag) {
  ui->soundFlag = false;
  sound->tap();
  sound->checkpoint();
  EXPECT_EQ(audio().count(Kind::OneShot), 0);
  sound->menuLoop(true);
  EXPECT_TRUE(source().isPlaying());
}

TEST_F(SoundManagerTest, MenuLoopWithMusicOffWaitsSilentlyUntilMusicComesBack) {
  ui->musicFlag = false;
  sound->menuLoop(true);
  EXPECT_EQ(source().clip(), sound->_menuLoop);
  EXPECT_FALSE(source().isPlaying());
  ui->musicFlag = true;
  sound->updateMusic();
  EXPECT_TRUE(source().isPlaying());
  EXPECT_EQ(audio().count(Kind::Play, "menuLoop"), 1);
}

TEST_F(SoundManagerTest, ToggledMusicDuringPlayChangesNothingAudible) {
  sound->gameLoop(true);
  UIManager::instance->updateUI(UILayer::Gameplay);
  ui->musicFlag = false;
  sound->updateMusic();
  EXPECT_TRUE(source().isPlaying());
  UIManager::instance->updateUI(UILayer::LevelSelection);
  sound->updateMusic();
  EXPECT_FALSE(source().isPlaying());
}

TEST_F(SoundManagerTest, SwitchingLoopsRestartsAndGameLoopFalseLeavesItStopped) {
  sound->menuLoop(true);
  sound->gameLoop(false);
  EXPECT_EQ(source().clip(), sound->_gameLoop);
  EXPECT_FALSE(source().isPlaying());
  sound->gameLoop(true);
  EXPECT_TRUE(source().isPlaying());
  sound->menuLoop(true);
  EXPECT_EQ(source().clip(), sound->_menuLoop);
  EXPECT_EQ(audio().count(Kind::Play, "menuLoop"), 2);
}

TEST_F(SoundManagerTest, TheClipsAreShortEffectsAndLoopsOfSomeBars) {
  for (const auto& c : {sound->_tap, sound->_coins, sound->_buy, sound->_locked, sound->_checkpoint,
                        sound->_levelCleared, sound->_levelFailed, sound->_landmine}) {
    ASSERT_TRUE(c);
    EXPECT_GT(c->length(), 0.03f) << c->name();
    EXPECT_LT(c->length(), 2.5f) << c->name();
    float peak = 0;
    for (float s : c->samples()) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.3f) << c->name();
    EXPECT_LE(peak, 0.85f) << c->name();
  }
  for (const auto& c : {sound->_menuLoop, sound->_gameLoop}) {
    EXPECT_GT(c->length(), 6.0f) << c->name();
    EXPECT_LT(c->length(), 12.0f) << c->name();
    // The loop joins without a jump: its last sample leads into its first.
    EXPECT_LT(std::fabs(c->samples().back() - c->samples().front()), 0.1f) << c->name();
  }
}

}  // namespace
