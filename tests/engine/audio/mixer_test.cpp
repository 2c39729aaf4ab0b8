// Mixing without a device: the samples a source, its one-shots, the listener and the global
// volume produce.
#include "tests/engine/audio/audio_test_support.h"

namespace {
using audiotest::AudioWorld;
using audiotest::constantClip;
using audiotest::rampClip;

// The one-shot is scaled twice, by its own 0.5 and by the source's volume 0.5. Frame 0 is 0.001 *
// 0.5 + 0.2 * 0.25 = 0.0505.
TEST_F(AudioWorld, ClipAndOneShotSumFrameByFrameAtTheSourceVolume) {
  auto* src = makeSource("Sound");
  src->setClip(rampClip("music", 100));
  src->setVolume(0.5f);
  src->play();
  src->playOneShot(constantClip("tap", 0.2f, 10), 0.5f);

  // Mixing 20 frames past the end of the ramp checks that silence is really written: the helper
  // fills the buffer with -9 beforehand, so an untouched frame would fail.
  const auto out = mix(120);
  for (int f = 0; f < 120; ++f) {
    const float music = f < 100 ? (f + 1) / 1000.0f * 0.5f : 0.0f;
    const float tap = f < 10 ? 0.2f * 0.5f * 0.5f : 0.0f;
    ASSERT_FLOAT_EQ(left(out, f), music + tap) << "frame " << f;
    ASSERT_FLOAT_EQ(right(out, f), music + tap) << "frame " << f;
  }
}

// The source volume is applied while mixing, not fixed when a one-shot starts, so taps already
// sounding get quieter too.
TEST_F(AudioWorld, OneShotsOverlapEachOtherAndFollowLaterVolumeChanges) {
  auto* src = makeSource("Sound");
  auto tap = constantClip("tap", 0.1f, 40);
  src->playOneShot(tap);
  mix(10);
  src->playOneShot(tap);  // second tap 10 frames after the first
  auto out = mix(10);
  EXPECT_FLOAT_EQ(left(out, 0), 0.2f);  // both sound together
  src->setVolume(0.25f);                // the engine loudness drops: every voice follows
  // The first tap has played 20 of its 40 frames and ends at frame 20 of this mix. The second has
  // played 10 and lasts through frame 29.
  out = mix(30);
  EXPECT_FLOAT_EQ(left(out, 0), 0.2f * 0.25f);
  EXPECT_FLOAT_EQ(left(out, 19), 0.2f * 0.25f);
  EXPECT_FLOAT_EQ(left(out, 20), 0.1f * 0.25f);  // the first tap has ended
  EXPECT_FLOAT_EQ(left(out, 29), 0.1f * 0.25f);
  EXPECT_EQ(recorded().count(eng::AudioEvent::Kind::OneShot, "tap"), 2);
}

// A source has one main clip but any one-shots run apart from it. The tap lasts 1000 frames and
// only 20 are mixed, so it is heard throughout.
TEST_F(AudioWorld, StopAndClipChangeEndTheMusicButNotTheEffects) {
  auto* src = makeSource("Sound");
  src->setClip(constantClip("menu", 0.3f, 1000));
  src->setLoop(true);
  src->play();
  src->playOneShot(constantClip("tap", 0.1f, 1000));
  mix(5);
  src->setClip(constantClip("game", 0.5f, 1000));  // replacing a playing clip stops it
  EXPECT_FALSE(src->isPlaying());
  auto out = mix(5);
  EXPECT_FLOAT_EQ(left(out, 0), 0.1f);  // the tap goes on alone
  src->play();
  out = mix(5);
  // The new clip and the tap together: 0.5 + 0.1.
  EXPECT_FLOAT_EQ(left(out, 0), 0.6f);
  src->stop();
  out = mix(5);
  EXPECT_FLOAT_EQ(left(out, 0), 0.1f);
  // Replacing the playing clip is recorded as a Stop under the old clip's name, the explicit
  // stop() under the new one's.
  EXPECT_EQ(recorded().clips(eng::AudioEvent::Kind::Stop), (std::vector<std::string>{"menu", "game"}));
}

// The ramp's values give away the position: ten frames are played, ten pass in silence, and the
// next sample must be 0.011. A clip that ran on while paused would give 0.021.
TEST_F(AudioWorld, PauseHoldsTheClipWhereItIsAndUnPauseResumesThere) {
  auto* src = makeSource("Sound");
  src->setClip(rampClip("music", 100));
  src->play();
  mix(10);
  src->pause();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_FLOAT_EQ(left(mix(10), 0), 0.0f);
  src->unPause();
  EXPECT_TRUE(src->isPlaying());
  EXPECT_FLOAT_EQ(left(mix(1), 0), 11 / 1000.0f);  // frame 10 of the clip, not frame 20
}

TEST_F(AudioWorld, LoopWrapsAroundAndPitchReadsFaster) {
  auto* src = makeSource("Sound");
  src->setClip(rampClip("loop", 4));
  src->setLoop(true);
  src->play();
  // Six frames of a four-frame clip: frames 4 and 5 read the clip's samples 0 and 1 again.
  auto out = mix(6);
  EXPECT_FLOAT_EQ(left(out, 4), 1 / 1000.0f);
  EXPECT_FLOAT_EQ(left(out, 5), 2 / 1000.0f);
  // Stopping first makes the next play() start from sample 0. At pitch 2 the position moves two
  // samples per frame, so the output is samples 0 and 2, that is 0.001 and 0.003.
  src->stop();
  src->setPitch(2.0f);
  src->play();
  out = mix(2);
  EXPECT_FLOAT_EQ(left(out, 0), 1 / 1000.0f);
  EXPECT_FLOAT_EQ(left(out, 1), 3 / 1000.0f);
}

// Positional and plain sound against the listener's state.
struct ListenerCase {
  const char* name;
  bool hasListener;
  // Has an effect only when hasListener is set.
  bool listenerEnabled;
  bool paused;
  bool positionalHeard;
};

// Lets GoogleTest print a case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& o, const ListenerCase& c) { return o << c.name; }

class ListenerStates : public AudioWorld, public ::testing::WithParamInterface<ListenerCase> {};

// The plain music at 0.1 is expected in every case, so a listener state that silenced everything
// would fail too.
TEST_P(ListenerStates, SilenceOnlyThePositionalSound) {
  const ListenerCase& c = GetParam();
  if (c.hasListener) makeListener()->setEnabled(c.listenerEnabled);
  auto* music = makeSource("Music");
  music->setClip(constantClip("music", 0.1f, 1000));
  music->play();
  // Straight ahead of the listener and 2 units away, within the minDistance of 4 set below, so
  // both ears get the full 0.4 when it is heard.
  auto* engine = makeSource("Engine", {0, 0, 2});
  engine->setSpatialBlend(1.0f);
  engine->minDistance = 4.0f;  // inside its full-loudness distance
  engine->setClip(constantClip("engine", 0.4f, 1000));
  engine->play();
  eng::AudioListener::setPause(c.paused);
  // The tick brings the positions and the listener's state to the mixer before the samples are
  // taken.
  world.tick(1.0f / 60.0f);

  const auto out = mix(4);
  EXPECT_FLOAT_EQ(left(out, 3), 0.1f + (c.positionalHeard ? 0.4f : 0.0f));
  EXPECT_FLOAT_EQ(right(out, 3), 0.1f + (c.positionalHeard ? 0.4f : 0.0f));
  EXPECT_TRUE(engine->isPlaying());  // silenced, not stopped
}

// Only the first case lets the positional sound through. Each of the others takes away one
// condition: not paused, listener enabled, listener present.
INSTANTIATE_TEST_SUITE_P(Audio, ListenerStates,
                         ::testing::Values(ListenerCase{"Heard", true, true, false, true},
                                           ListenerCase{"Paused", true, true, true, false},
                                           ListenerCase{"Disabled", true, false, false, false},
                                           ListenerCase{"NoListener", false, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Beyond minDistance the gain is minDistance / distance: 2 / 8 = 0.25 here, so 0.8 becomes 0.2 in
// the right ear.
TEST_F(AudioWorld, PositionalSoundFallsWithDistanceAndPansToItsSide) {
  makeListener();  // at the origin, looking along +z, right is +x
  auto* src = makeSource("Car", {8, 0, 0});
  src->setSpatialBlend(1.0f);
  src->minDistance = 2.0f;
  src->setClip(constantClip("car", 0.8f, 1000));
  src->play();
  world.tick(1.0f / 60.0f);
  const auto out = mix(2);
  EXPECT_FLOAT_EQ(right(out, 1), 0.8f * 2.0f / 8.0f);  // fully right: the right ear at the gain
  EXPECT_FLOAT_EQ(left(out, 1), 0.0f);

  // The same falloff would still leave about 0.0027 at 600 units, so the exact zero shows a
  // cut-off and not just a faint sound.
  src->transform().setPosition({0, 0, 600});  // beyond maxDistance
  world.tick(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(left(mix(1), 0), 0.0f);
}

// The global volume reaches the next mix without a tick and scales the main clip and the one-shot
// together: (0.5 + 0.25) * 0.5 = 0.375.
TEST_F(AudioWorld, GlobalVolumeScalesEverythingAndIsRecorded) {
  auto* src = makeSource("Sound");
  src->setClip(constantClip("music", 0.5f, 1000));
  src->play();
  src->playOneShot(constantClip("tap", 0.25f, 1000));
  eng::AudioListener::setVolume(0.0f);
  EXPECT_FLOAT_EQ(left(mix(1), 0), 0.0f);
  eng::AudioListener::setVolume(0.5f);
  EXPECT_FLOAT_EQ(left(mix(1), 0), 0.375f);
  EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 0.5f);
  // Stops the test here if no such event exists, since the next line reads through the pointer.
  ASSERT_NE(recorded().last(eng::AudioEvent::Kind::GlobalVolume), nullptr);
  EXPECT_FLOAT_EQ(recorded().last(eng::AudioEvent::Kind::GlobalVolume)->value, 0.5f);
}

// Two voices at 0.9 add up to 1.8, which must come out as exactly 1.
TEST_F(AudioWorld, LoudMixesAreClampedNotWrapped) {
  auto* src = makeSource("Sound");
  auto loud = constantClip("boom", 0.9f, 100);
  src->playOneShot(loud);
  src->playOneShot(loud);
  EXPECT_FLOAT_EQ(left(mix(1), 0), 1.0f);
}

}  // namespace
