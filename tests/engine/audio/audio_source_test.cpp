// What a source reports and records as the game drives it, and how long clips are kept.
#include "tests/engine/audio/audio_test_support.h"

namespace {
using audiotest::AudioWorld;
using audiotest::constantClip;
using Kind = eng::AudioEvent::Kind;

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

  std::vector<std::string> seen;
  for (const auto& e : recorded().events())
    seen.push_back(std::string(eng::audioEventKindName(e.kind)) + " " + std::string(e.clip));
  EXPECT_EQ(seen, (std::vector<std::string>{"Play menuLoop", "Pause menuLoop", "UnPause menuLoop", "OneShot tap",
                                            "Volume menuLoop", "Stop menuLoop"}));
  EXPECT_EQ(recorded().events().front().object, "SoundManager");
  EXPECT_FLOAT_EQ(recorded().last(Kind::OneShot)->value, 0.7f);
}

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
  world.advance(0.6);
  EXPECT_FALSE(once->isPlaying());
  EXPECT_TRUE(loop->isPlaying());
  EXPECT_LT(loop->time(), 0.2f);  // wrapped round

  loop->pause();
  const float held = loop->time();
  world.advance(1.0);
  EXPECT_FLOAT_EQ(loop->time(), held);
}

TEST_F(AudioWorld, DisabledSourcesCannotPlayAndDisablingSilencesThem) {
  auto* src = makeSource("Explosion");
  src->setClip(constantClip("boom", 0.5f, 1000));
  src->play();
  src->playOneShot(constantClip("debris", 0.25f, 1000));
  src->gameObject().setActive(false);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_FLOAT_EQ(left(mix(1), 0), 0.0f);
  src->play();
  EXPECT_FALSE(src->isPlaying());
  src->gameObject().setActive(true);
  src->play();
  EXPECT_FLOAT_EQ(left(mix(1), 0), 0.5f);
}

TEST_F(AudioWorld, ClipsLiveUntilTheMixerIsDoneWithThem) {
  auto* src = makeSource("Sound");
  std::weak_ptr<const eng::AudioClip> watch;
  {
    auto tap = constantClip("tap", 0.1f, 50);
    watch = tap;
    src->playOneShot(tap);
  }
  EXPECT_FALSE(watch.expired());  // the game dropped it; the mixer still plays it
  mix(20);
  world.tick(1.0f / 60.0f);
  EXPECT_FALSE(watch.expired());
  mix(40);                   // the one-shot ends
  world.tick(1.0f / 60.0f);  // the game takes the clip back
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(audio().retainedClips(), 0);
}

TEST_F(AudioWorld, DestroyedSourceFreesItsVoicesAndClips) {
  auto* src = makeSource("Traffic");
  src->setClip(constantClip("horn", 0.3f, 100000));
  src->setLoop(true);
  src->play();
  mix(10);
  world.destroy(&src->gameObject());
  world.tick(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(left(mix(1), 0), 0.0f);
  world.tick(1.0f / 60.0f);
  EXPECT_EQ(audio().retainedClips(), 0);
  EXPECT_EQ(audio().mixer().activeVoices(), 0);
}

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
TEST(NullAudioBackendTest, KeepsTheLatestEventsOfALongRun) {
  eng::NullAudioBackend rec;
  for (int i = 0; i < 10000; ++i)
    rec.record({eng::AudioEvent::Kind::Volume, "SoundManager", "", static_cast<float>(i)});
  EXPECT_LE(rec.events().size(), eng::NullAudioBackend::kMaxEvents);
  EXPECT_FLOAT_EQ(rec.events().back().value, 9999.0f);
  EXPECT_FLOAT_EQ(rec.events()[rec.events().size() - 2].value, 9998.0f);
}
}  // namespace
