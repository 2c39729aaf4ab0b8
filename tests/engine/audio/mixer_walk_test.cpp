// The mixer's kept counts (the highest voice slot in use, the voices waiting to hand their
// clips back) and its wrap of a looping voice without fmod: a mixer driven by the same
// commands walks the same voices to the same positions and hands back the same clips as one
// that walks every slot and wraps every looping position.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"

namespace {
using eng::AudioClip;
using eng::AudioClipPtr;
using eng::AudioCommand;
using eng::Mixer;

struct WalkCase {
  const char* name;
  unsigned seed;
  int steps;
  int maxFrames;       // frames per advance or mix, 0 .. this
  bool mixSamples;     // mix() as well as advance()
  int takeEvery;       // released clips taken back every this many steps (large: the ring fills)
  float oneShotShare;  // of the play commands
  bool oddPitches;     // pitches that make positions land between frames
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class Pair {
 public:
  Pair() : fast(std::make_unique<Mixer>()), plain(std::make_unique<Mixer>()) { plain->plain = true; }

  void send(const AudioCommand& c) {
    const bool a = fast->send(c), b = plain->send(c);
    ASSERT_EQ(a, b);
    refused += a ? 0 : 1;
  }
  void advance(int frames, bool mix) {
    if (mix) {
      // Room for one frame at least: a mix of no frames is still handed a real buffer.
      std::vector<float> a(2 * static_cast<size_t>(std::max(frames, 1))), b(a.size());
      fast->mix(a.data(), frames);
      plain->mix(b.data(), frames);
      for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(std::bit_cast<std::uint32_t>(a[i]), std::bit_cast<std::uint32_t>(b[i])) << i;
    } else {
      fast->advance(frames);
      plain->advance(frames);
    }
  }
  void take() {
    const AudioClip* c = nullptr;
    while (fast->takeReleased(c)) releasedFast.push_back(c);
    while (plain->takeReleased(c)) releasedPlain.push_back(c);
  }
  void expectSame(const std::string& at) {
    ASSERT_EQ(fast->activeVoices(), plain->activeVoices()) << at;
    ASSERT_EQ(releasedFast, releasedPlain) << at;
    for (int i = 0; i < Mixer::kMaxVoices; ++i) {
      const Mixer::Voice& a = fast->voices()[static_cast<size_t>(i)];
      const Mixer::Voice& b = plain->voices()[static_cast<size_t>(i)];
      ASSERT_EQ(a.clip, b.clip) << at << " voice " << i;
      ASSERT_EQ(std::bit_cast<std::uint64_t>(a.position), std::bit_cast<std::uint64_t>(b.position))
          << at << " voice " << i;
      ASSERT_EQ(a.scale, b.scale) << at << " voice " << i;
      ASSERT_EQ(a.source, b.source) << at << " voice " << i;
      ASSERT_EQ(a.main, b.main) << at << " voice " << i;
      ASSERT_EQ(a.loop, b.loop) << at << " voice " << i;
      ASSERT_EQ(a.paused, b.paused) << at << " voice " << i;
      ASSERT_EQ(a.finished, b.finished) << at << " voice " << i;
    }
  }

  std::unique_ptr<Mixer> fast, plain;
  std::vector<const AudioClip*> releasedFast, releasedPlain;
  int refused = 0;  // commands the full ring turned away
};

class MixerWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(MixerWalk, KeptCountsAndWrapsMatchThePlainWalk) {
  const WalkCase& tc = GetParam();
  // Clips of one frame to a few hundred, mono and stereo, so voices end within an advance,
  // after many, or loop many times within one.
  std::vector<AudioClipPtr> clips;
  for (int frames : {1, 3, 7, 64, 257, 1000}) {
    clips.push_back(
        AudioClip::create("m" + std::to_string(frames), std::vector<float>(static_cast<size_t>(frames), 0.25f)));
    std::vector<float> st(2 * static_cast<size_t>(frames));
    for (size_t i = 0; i < st.size(); ++i) st[i] = static_cast<float>(i % 17) / 17.0f;
    clips.push_back(AudioClip::create("s" + std::to_string(frames), std::move(st), 2));
  }
  clips.push_back(AudioClip::create("empty", {}));

  std::mt19937 rng(tc.seed);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const float pitches[] = {1.0f, 0.5f, 2.0f, 4.0f, 0.05f, 1.37f, 0.3333f, 2.71828f};
  constexpr int kSources = 6;

  Pair pair;
  for (int step = 0; step < tc.steps; ++step) {
    const int commands = pick(4);
    for (int k = 0; k < commands; ++k) {
      AudioCommand c;
      c.source = static_cast<std::uint16_t>(pick(kSources));
      const int what = pick(100);
      if (what < 40) {
        c.type = pick(1000) < static_cast<int>(tc.oneShotShare * 1000) ? AudioCommand::Type::OneShot
                                                                       : AudioCommand::Type::Play;
        c.clip = clips[static_cast<size_t>(pick(static_cast<int>(clips.size())))].get();
        c.loop = pick(2) == 0;
        c.gain = 0.5f + 0.1f * static_cast<float>(pick(5));
      } else if (what < 60) {
        c.type = AudioCommand::Type::SourceParams;
        c.gain = 0.1f * static_cast<float>(pick(11));
        c.pan = -1.0f + 0.25f * static_cast<float>(pick(9));
        c.pitch = tc.oddPitches ? pitches[pick(8)] : pitches[pick(4)];
        c.loop = pick(3) != 0;
      } else if (what < 70) {
        c.type = AudioCommand::Type::Stop;
      } else if (what < 80) {
        c.type = AudioCommand::Type::Pause;
      } else if (what < 90) {
        c.type = AudioCommand::Type::UnPause;
      } else if (what < 97) {
        c.type = AudioCommand::Type::ReleaseSource;
      } else {
        c.type = AudioCommand::Type::Master;
        c.gain = 0.5f;
      }
      pair.send(c);
    }
    pair.advance(pick(tc.maxFrames + 1), tc.mixSamples && pick(2) == 0);
    if (step % tc.takeEvery == 0) pair.take();
    pair.expectSame("step " + std::to_string(step));
    if (HasFatalFailure()) return;
  }
  pair.take();
  pair.advance(1, false);
  pair.take();
  pair.expectSame("end");
  if (tc.takeEvery > tc.steps) {
    EXPECT_GT(pair.refused, 0) << "the release ring never held the commands back";
  }
}

INSTANTIATE_TEST_SUITE_P(Sequences, MixerWalk,
                         ::testing::Values(WalkCase{"LoopsAtEvenPitches", 1, 400, 800, false, 1, 0.2f, false},
                                           WalkCase{"LoopsAtOddPitches", 2, 400, 800, false, 1, 0.2f, true},
                                           WalkCase{"MixedSamples", 3, 300, 300, true, 1, 0.5f, true},
                                           WalkCase{"ManyOneShotsFillEverySlot", 4, 600, 40, false, 3, 0.95f, true},
                                           WalkCase{"ReleasesNotTakenBackHoldTheCommands", 5, 16000, 2, false, 100000,
                                                    0.9f, false},
                                           WalkCase{"LongAdvances", 6, 200, 50000, false, 1, 0.3f, true},
                                           WalkCase{"SingleFrames", 7, 2000, 1, true, 2, 0.6f, true}),
                         [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

}  // namespace
