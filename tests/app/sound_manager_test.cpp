// Music and effects obey the two sound settings.
#include "src/app/sound_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "content/boot/boot_templates.h"
#include "content/sounds/recipes.h"
#include "content/sounds/sound_clips.h"
#include "engine/audio/audio_system.h"
#include "src/app/ui_manager.h"
#include "src/data/data_manager.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"

namespace {

using Kind = eng::AudioEvent::Kind;

// Builds the data, UI and sound managers in a bare world and observes them in two ways: the null
// backend records what was played, and the audio source tells which loop is set and whether it is
// running.
class SoundManagerTest : public ::testing::Test {
 protected:
  // The managers are created before their instances are read. Clearing the recorded events last
  // makes the counts in each test start from zero.
  void SetUp() override {
    run.world.instantiate(content::makeDataManagerTemplate);
    run.world.instantiate(content::makeUIManagerTemplate);
    run.world.instantiate(content::makeSoundManagerTemplate);
    sound = SoundManager::instance.get();
    // Points into the live record, so a flag set through it is what the sound manager finds at its
    // next call.
    ui = &DataManager::instance->data.uiData;
    audio().clear();
  }
  eng::NullAudioBackend& audio() { return *run.world.subsystem<eng::AudioSystem>().nullBackend(); }
  eng::AudioSource& source() { return *sound->audioSource.get(); }

  // Must stay above the run: members are built in order and destroyed in reverse, so the folder
  // exists before the run takes its path and outlives it.
  testkit::TempDir dir;
  testkit::GameRun run{dir.path()};
  SoundManager* sound = nullptr;
  UIData* ui = nullptr;
};

TEST_F(SoundManagerTest, EachEffectPlaysItsOwnClipOnceOverTheMusic) {
  sound->menuLoop(true);
  // The first of each pair is the clip name the backend records, not just a label, so it must
  // equal the name the clip carries.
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
  // One event per name and eight in all leaves no room for an effect that also plays another clip.
  EXPECT_EQ(audio().count(Kind::OneShot), 8);
  EXPECT_TRUE(source().isPlaying());  // the effects did not stop the music
}

TEST_F(SoundManagerTest, SoundOffSilencesEffectsButMusicFollowsItsOwnFlag) {
  ui->soundFlag = false;
  sound->tap();
  sound->checkpoint();
  EXPECT_EQ(audio().count(Kind::OneShot), 0);
  // The music flag was not touched and is on by default, so the loop starts although effects are
  // off.
  sound->menuLoop(true);
  EXPECT_TRUE(source().isPlaying());
}

TEST_F(SoundManagerTest, MenuLoopWithMusicOffWaitsSilentlyUntilMusicComesBack) {
  ui->musicFlag = false;
  sound->menuLoop(true);
  // The clip is chosen even while music is off. That is what lets updateMusic start the right loop
  // later without being told which one.
  EXPECT_EQ(source().clip(), sound->_menuLoop);
  EXPECT_FALSE(source().isPlaying());
  ui->musicFlag = true;
  sound->updateMusic();
  EXPECT_TRUE(source().isPlaying());
  // A single Play event shows that the silent menuLoop call did not start and then stop the clip.
  EXPECT_EQ(audio().count(Kind::Play, "menuLoop"), 1);
}

TEST_F(SoundManagerTest, ToggledMusicDuringPlayChangesNothingAudible) {
  sound->gameLoop(true);
  // The layer decides the outcome: under Gameplay, updateMusic leaves the running loop alone
  // although the flag is off, and after the move to LevelSelection the same call stops it.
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
  // Passing false still swaps the clip, but leaves the source stopped until a later call with
  // true.
  sound->gameLoop(false);
  EXPECT_EQ(source().clip(), sound->_gameLoop);
  EXPECT_FALSE(source().isPlaying());
  sound->gameLoop(true);
  EXPECT_TRUE(source().isPlaying());
  sound->menuLoop(true);
  EXPECT_EQ(source().clip(), sound->_menuLoop);
  // One Play for each menuLoop(true): coming back to the menu starts its loop again from a stopped
  // or different clip.
  EXPECT_EQ(audio().count(Kind::Play, "menuLoop"), 2);
}

TEST_F(SoundManagerTest, TheClipsAreShortEffectsAndLoopsOfSomeBars) {
  for (const auto& c : {sound->_tap, sound->_coins, sound->_buy, sound->_locked, sound->_checkpoint,
                        sound->_levelCleared, sound->_levelFailed, sound->_landmine}) {
    // Stops the test here if a clip is missing, since the lines below read through the pointer.
    ASSERT_TRUE(c);
    EXPECT_GT(c->length(), 0.03f) << c->name();
    EXPECT_LT(c->length(), 2.5f) << c->name();
    // The peak is the largest absolute sample. Its lower limit catches a clip that is silent or
    // nearly so, and its upper limit keeps headroom below full scale.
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

// The game's clips are made lazily: a run that never hears them never synthesises them, and once
// made they are the very samples the clip made at once has.
TEST(SoundClipsTest, LazyClipsWaitUntilHeardAndEqualTheClipsMadeAtOnce) {
  const std::vector<std::pair<eng::AudioClipPtr, const content::sounds::Recipe*>> clips = {
      {content::sounds::tap(), &content::sounds::kTap},
      {content::sounds::coins(), &content::sounds::kCoins},
      {content::sounds::buy(), &content::sounds::kBuy},
      {content::sounds::locked(), &content::sounds::kLocked},
      {content::sounds::checkpoint(), &content::sounds::kCheckpoint},
      {content::sounds::levelCleared(), &content::sounds::kLevelCleared},
      {content::sounds::levelFailed(), &content::sounds::kLevelFailed},
      {content::sounds::landmine(), &content::sounds::kLandmine},
      {content::sounds::menuLoop(), &content::sounds::kMenuLoop},
      {content::sounds::gameLoop(), &content::sounds::kGameLoop}};
  for (const auto& [lazy, recipe] : clips) {
    const auto now = content::sounds::makeNow(*recipe);
    EXPECT_EQ(lazy->name(), now->name());
    EXPECT_EQ(lazy->frames(), now->frames()) << now->name();  // known before it is made
    // The comparison is exact, with no tolerance, so making a clip from the same recipe twice has
    // to give identical samples.
    EXPECT_TRUE(lazy->samples() == now->samples()) << now->name();
  }
}

TEST_F(SoundManagerTest, AHeadlessRunPlaysItsSoundsWithoutMakingThem) {
  // A fresh lazy clip stands in for the shared ones, which other tests may have made already.
  sound->_checkpoint = content::sounds::makeLazy(content::sounds::kCheckpoint);
  sound->_gameLoop = content::sounds::makeLazy(content::sounds::kGameLoop);
  sound->gameLoop(true);
  sound->checkpoint();
  // Ten frames give the audio system the chance to run with both sounds started, so the ready()
  // checks cover playback and not just the calls that began it.
  for (int i = 0; i < 10; ++i) run.world.tick(1.0f / 60.0f);
  EXPECT_EQ(audio().count(Kind::OneShot, "checkpoint"), 1);
  EXPECT_TRUE(source().isPlaying());
  EXPECT_FALSE(sound->_checkpoint->ready());
  EXPECT_FALSE(sound->_gameLoop->ready());
  // With a mixer that sounds, the level's effects are made as its music starts.
  sound->_checkpoint = content::sounds::makeLazy(content::sounds::kCheckpoint);
  // Has to come before gameLoop(true), because the clips are prepared at that call. The checkpoint
  // effect is then ready without having been played.
  run.world.subsystem<eng::AudioSystem>().needSamples();
  sound->gameLoop(true);
  EXPECT_TRUE(sound->_checkpoint->ready());
}

}  // namespace
