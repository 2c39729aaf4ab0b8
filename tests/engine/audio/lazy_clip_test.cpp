// Lazily made clips: known length at once, samples made once and only when something will
// hear them, and the same samples as the clip made at once.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace {

// A ramp that overshoots 1 (so the clamp shows) and counts how often it was made.
struct CountedFill {
  std::shared_ptr<int> calls = std::make_shared<int>(0);
  eng::AudioClip::Fill fill() const {
    return [calls = calls](std::vector<float>& s) {
      ++*calls;
      for (size_t i = 0; i < s.size(); ++i) s[i] += static_cast<float>(i) / 100.0f - 0.5f;
    };
  }
};

TEST(LazyClipTest, KnowsItsLengthAtOnceAndMakesTheSameSamplesOnceWhenAsked) {
  for (int channels : {1, 2}) {
    CountedFill counted;
    const auto lazy = eng::AudioClip::createLazy("ramp", 300, counted.fill(), channels);
    EXPECT_FALSE(lazy->ready());
    EXPECT_EQ(lazy->name(), "ramp");
    EXPECT_EQ(lazy->frames(), 300);
    EXPECT_EQ(lazy->channels(), channels);
    EXPECT_FLOAT_EQ(lazy->length(), 300.0f / eng::AudioClip::kSampleRate);
    EXPECT_EQ(*counted.calls, 0);

    std::vector<float> eager(static_cast<size_t>(300 * channels), 0.0f);
    counted.fill()(eager);
    const auto now = eng::AudioClip::create("ramp", eager, channels);
    EXPECT_TRUE(now->ready());
    EXPECT_EQ(lazy->samples(), now->samples()) << channels;  // clamped alike, bit for bit
    EXPECT_TRUE(lazy->ready());
    EXPECT_EQ(lazy->data(), lazy->samples().data());
    EXPECT_EQ(*counted.calls, 2);  // one for the eager copy, one for the lazy clip
    lazy->prepare();
    (void)lazy->sample(299, channels - 1);
    EXPECT_EQ(*counted.calls, 2);
  }
}

class LazyClipPlayTest : public ::testing::Test {
 protected:
  eng::AudioSystem& audio() { return world.subsystem<eng::AudioSystem>(); }
  eng::AudioSource* source() {
    if (!m_source) m_source = world.createObject("Speaker")->addComponent<eng::AudioSource>();
    return m_source;
  }
  eng::World world;
  CountedFill counted;
  eng::AudioClipPtr clip = eng::AudioClip::createLazy("tune", 4410, counted.fill());

 private:
  eng::AudioSource* m_source = nullptr;
};

TEST_F(LazyClipPlayTest, WithoutADeviceOrAManualMixThePlaybackRunsOnTheLengthAlone) {
  world.tick(1.0f / 60.0f);
  source()->setClip(clip);
  source()->play();
  source()->playOneShot(clip);
  audio().prepare(clip);
  for (int i = 0; i < 3; ++i) world.tick(1.0f / 60.0f);
  EXPECT_TRUE(source()->isPlaying());
  EXPECT_GT(source()->time(), 0.0f);
  for (int i = 0; i < 6; ++i) world.tick(1.0f / 60.0f);
  EXPECT_FALSE(source()->isPlaying());  // ended after its 0.1 s
  EXPECT_FALSE(clip->ready());
  EXPECT_EQ(*counted.calls, 0);
}

TEST_F(LazyClipPlayTest, ClipsAreMadeBeforeAMixerThatSoundsCanReadThem) {
  world.tick(1.0f / 60.0f);
  // Held by the mixer before anything needs samples: made the moment something does.
  source()->setClip(clip);
  source()->play();
  EXPECT_FALSE(clip->ready());
  audio().setManualMixing(true);
  EXPECT_TRUE(clip->ready());
  std::vector<float> out(2 * 64);
  audio().mixer().mix(out.data(), 64);
  EXPECT_NE(out[2 * 63], 0.0f);  // the made samples are heard

  // Sent after: made before the command goes out; prepared at load: made at once.
  CountedFill other;
  auto shot = eng::AudioClip::createLazy("shot", 100, other.fill());
  source()->playOneShot(shot);
  EXPECT_TRUE(shot->ready());
  auto later = eng::AudioClip::createLazy("later", 100, other.fill());
  audio().prepare(later);
  EXPECT_TRUE(later->ready());
  EXPECT_EQ(*counted.calls, 1);
  EXPECT_EQ(*other.calls, 2);
}

// A device that pulls the mixer (as SDL's does) makes every clip the mixer holds when attached.
class PullingBackend : public eng::AudioBackend {
 public:
  std::string_view name() const override { return "pulling"; }
  bool pullsMixer() const override { return true; }
};

TEST_F(LazyClipPlayTest, AttachingADeviceMakesTheClipsTheMixerHolds) {
  world.tick(1.0f / 60.0f);
  source()->setClip(clip);
  source()->play();
  EXPECT_FALSE(audio().samplesNeeded());
  audio().setBackend(std::make_unique<PullingBackend>());
  EXPECT_TRUE(audio().samplesNeeded());
  EXPECT_TRUE(clip->ready());
}

}  // namespace
