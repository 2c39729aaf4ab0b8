// What a source reports and records as the game drives it, and how long clips are kept.
#include <cstdint>
#include <string>

#include "tests/engine/audio/audio_test_support.h"

namespace {
using audiotest::AudioWorld;
using audiotest::constantClip;
using Kind = eng::AudioEvent::Kind;

// The expected list also shows what leaves no event: setClip() on a source that is not playing
// adds none, and neither does the repeated setVolume(). A one-shot is logged under its own clip,
// "tap", while the volume change after it still carries the source's clip, "menuLoop".
TEST_F(AudioWorld, RecordsEveryRequestWithItsClipName) {
  auto* src = makeSource("SoundManager");
  src->setClip(constantClip("menuLoop", 0.1f, 44100));
  src->play();
  src->pause();
  src->unPause();
  src->playOneShot(constantClip("tap", 0.1f, 100), 0.7f);
  src->setVolume(0.4f);
  src->setVolume(0.4f);  // unchanged: not a change
  src->stop();

  // Each event is flattened to "kind clip", so one comparison checks kinds, names, order and that
  // nothing extra was recorded.
  std::vector<std::string> seen;
  for (const auto& e : recorded().events())
    seen.push_back(std::string(eng::audioEventKindName(e.kind)) + " " + std::string(e.clip));
  EXPECT_EQ(seen, (std::vector<std::string>{"Play menuLoop", "Pause menuLoop", "UnPause menuLoop", "OneShot tap",
                                            "Volume menuLoop", "Stop menuLoop"}));
  EXPECT_EQ(recorded().events().front().object, "SoundManager");
  EXPECT_FLOAT_EQ(recorded().last(Kind::OneShot)->value, 0.7f);
}

// mix() is not called here, so isPlaying() and time() have to follow from the world's clock and
// not from frames mixed by hand.
TEST_F(AudioWorld, PlayingStateFollowsUnscaledTimeEvenWhenTheGameIsFrozen) {
  auto* once = makeSource("Once");
  once->setClip(constantClip("cleared", 0.1f, 44100));  // one second
  auto* loop = makeSource("Loop");
  loop->setClip(constantClip("gameLoop", 0.1f, 44100));
  loop->setLoop(true);
  once->play();
  loop->play();
  world.time().timeScale = 0.0f;  // the pause dialog: audio time still runs
  world.advance(0.5);
  EXPECT_TRUE(once->isPlaying());
  EXPECT_NEAR(once->time(), 0.5f, 0.03f);
  // 1.1 s have now passed: the one-second clip is over, while the loop of the same length has
  // wrapped to about 0.1 s.
  world.advance(0.6);
  EXPECT_FALSE(once->isPlaying());
  EXPECT_TRUE(loop->isPlaying());
  EXPECT_LT(loop->time(), 0.2f);  // wrapped round

  loop->pause();
  const float held = loop->time();
  world.advance(1.0);
  EXPECT_FLOAT_EQ(loop->time(), held);
}

// Deactivating the object ends the main clip and the one-shot alike. Both clips last 1000 frames
// and only single frames are mixed, so the silence cannot come from a clip running out.
TEST_F(AudioWorld, DisabledSourcesCannotPlayAndDisablingSilencesThem) {
  auto* src = makeSource("Explosion");
  src->setClip(constantClip("boom", 0.5f, 1000));
  src->play();
  src->playOneShot(constantClip("debris", 0.25f, 1000));
  src->gameObject().setActive(false);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_FLOAT_EQ(left(mix(1), 0), 0.0f);
  // play() on an inactive object is ignored, not remembered for later.
  src->play();
  EXPECT_FALSE(src->isPlaying());
  src->gameObject().setActive(true);
  src->play();
  // Only the new play() is heard. Had the earlier one-shot survived the deactivation, the sum
  // would be 0.5 + 0.25 = 0.75.
  EXPECT_FLOAT_EQ(left(mix(1), 0), 0.5f);
}

// A weak pointer watches the clip without keeping it alive, so it expires exactly when the audio
// system gives up the last reference.
TEST_F(AudioWorld, ClipsLiveUntilTheMixerIsDoneWithThem) {
  auto* src = makeSource("Sound");
  std::weak_ptr<const eng::AudioClip> watch;
  {
    auto tap = constantClip("tap", 0.1f, 50);
    watch = tap;
    src->playOneShot(tap);
  }
  EXPECT_FALSE(watch.expired());  // the game dropped it; the mixer still plays it
  // 20 of the clip's 50 frames are mixed, so the tick that follows must not release it yet. The 40
  // frames mixed later pass its end.
  mix(20);
  world.tick(1.0f / 60.0f);
  EXPECT_FALSE(watch.expired());
  mix(40);                   // the one-shot ends
  world.tick(1.0f / 60.0f);  // the game takes the clip back
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(audio().retainedClips(), 0);
}

// The clip loops, so it would never end by itself: only destroying its object can free the voice.
TEST_F(AudioWorld, DestroyedSourceFreesItsVoicesAndClips) {
  auto* src = makeSource("Traffic");
  src->setClip(constantClip("horn", 0.3f, 100000));
  src->setLoop(true);
  src->play();
  mix(10);
  world.destroy(&src->gameObject());
  // The order matters: this tick carries out the destruction, the mix lets the mixer drop the
  // voice, and the second tick takes the clip back. The counts are therefore checked only after
  // that second tick.
  world.tick(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(left(mix(1), 0), 0.0f);
  world.tick(1.0f / 60.0f);
  EXPECT_EQ(audio().retainedClips(), 0);
  EXPECT_EQ(audio().mixer().activeVoices(), 0);
}

// This uses a bare world instead of the fixture, so manual mixing stays off and ticking the world
// has to move the mixer along. One second is ten times the clip's length, enough for every
// accepted one-shot to end and its clip to be handed back.
TEST(AudioSystemWithoutDevice, AdvancesTheMixerByItselfSoNothingPilesUp) {
  eng::World world;
  auto* go = world.createObject("Sound");
  auto* src = go->addComponent<eng::AudioSource>();
  auto tap = constantClip("tap", 0.1f, 4410);            // 0.1 s
  for (int i = 0; i < 5000; ++i) src->playOneShot(tap);  // more than the command ring holds
  world.advance(1.0);
  EXPECT_EQ(world.subsystem<eng::AudioSystem>().retainedClips(), 0);
  EXPECT_EQ(world.subsystem<eng::AudioSystem>().mixer().activeVoices(), 0);
}

}  // namespace

namespace {
// Each event's value is its loop index, so the last two values show that the oldest events were
// dropped and the newest kept in order. The size is checked only as an upper bound.
TEST(NullAudioBackendTest, KeepsTheLatestEventsOfALongRun) {
  eng::NullAudioBackend rec;
  for (int i = 0; i < 10000; ++i)
    rec.record({eng::AudioEvent::Kind::Volume, "SoundManager", "", static_cast<float>(i)});
  EXPECT_LE(rec.events().size(), eng::NullAudioBackend::kMaxEvents);
  EXPECT_FLOAT_EQ(rec.events().back().value, 9999.0f);
  EXPECT_FLOAT_EQ(rec.events()[rec.events().size() - 2].value, 9998.0f);
}

// The events keep their names after the source, its object and the clip are gone (the record
// holds its own copies), and each name is held once however many events carry it.
TEST(NullAudioBackendTest, EventsOutliveTheNamesTheyWereRecordedWith) {
  eng::NullAudioBackend rec;
  {
    std::string object = "SoundManager Effects", clip = "levelCleared and then some";
    rec.record({eng::AudioEvent::Kind::OneShot, object, clip, 0.5f});
    rec.record({eng::AudioEvent::Kind::OneShot, object, clip, 0.25f});
    // Overwriting the characters before the strings go out of scope makes a record that merely
    // pointed at them show x and y, instead of passing by luck on freed memory that still holds
    // the old text.
    object.assign(object.size(), 'x');
    clip.assign(clip.size(), 'y');
  }
  ASSERT_EQ(rec.events().size(), 2u);
  EXPECT_EQ(rec.events()[0].object, "SoundManager Effects");
  EXPECT_EQ(rec.events()[1].clip, "levelCleared and then some");
  // Equal data pointers, not just equal text, prove that both events share one stored name.
  EXPECT_EQ(rec.events()[0].clip.data(), rec.events()[1].clip.data());
  EXPECT_EQ(rec.count(eng::AudioEvent::Kind::OneShot, "levelCleared and then some"), 2);
}

// The latest one-shots with their serials, object paths and clips, oldest first, also once the
// record has wrapped many times (its slots are reused).
TEST(AudioSystemTest, OneShotRecordsKeepTheLatestInOrderWithTheirPaths) {
  eng::World world;
  auto* parent = world.createObject("SoundManager");
  auto* go = world.createObject("SoundManager Effects with a rather long name");
  go->transform().setParent(&parent->transform(), false);
  auto* src = go->addComponent<eng::AudioSource>();
  world.tick(1.0f / 60.0f);
  const auto a = constantClip("a", 0.1f, 10), b = constantClip("checkpoint", 0.1f, 10);
  auto& audio = world.subsystem<eng::AudioSystem>();
  // Three full rounds plus five more, so the record has wrapped and its oldest entry does not fall
  // on a round boundary.
  const int total = 3 * static_cast<int>(eng::AudioSystem::kMaxOneShots) + 5;
  // The clip repeats every 3 shots and the volume every 4, so a pair recurs only after 12 and an
  // entry in the wrong place is likely to show. Shot 0 is "checkpoint" at 0, shot 1 is "a" at
  // 0.25.
  for (int i = 0; i < total; ++i) src->playOneShot(i % 3 ? a : b, static_cast<float>(i % 4) / 4);
  const auto& shots = audio.oneShots();
  ASSERT_EQ(shots.size(), eng::AudioSystem::kMaxOneShots);
  EXPECT_EQ(audio.oneShotSerial(), static_cast<std::uint64_t>(total));
  for (size_t k = 0; k < shots.size(); ++k) {
    // Maps a place in the record back to the shot that filled it. At k = 0 this is 2 *
    // kMaxOneShots + 5, the oldest shot kept. Serials start at 1, hence i + 1 below.
    const int i = total - static_cast<int>(shots.size()) + static_cast<int>(k);
    EXPECT_EQ(shots[k].serial, static_cast<std::uint64_t>(i + 1));
    // The path joins the parent's and the child's names with a slash.
    EXPECT_EQ(shots[k].object, "SoundManager/SoundManager Effects with a rather long name");
    EXPECT_EQ(shots[k].clip, i % 3 ? "a" : "checkpoint");
    EXPECT_FLOAT_EQ(shots[k].volumeScale, static_cast<float>(i % 4) / 4);
  }
}
}  // namespace
