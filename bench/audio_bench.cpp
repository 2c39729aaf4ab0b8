// The mixer's cost per device buffer, and the proof that the audio callback's work never
// touches the heap; and the game-side cost of a frame of sources.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/alloc_counter.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"

namespace {

eng::AudioClipPtr noise(const char* name, int frames) {
  std::vector<float> s(static_cast<size_t>(frames));
  unsigned x = 12345;
  for (float& v : s) v = static_cast<float>((x = x * 1103515245u + 12345u) >> 16 & 0x7fff) / 32768.0f - 0.5f;
  return eng::AudioClip::create(name, std::move(s));
}

// One 1024-frame buffer (what the SDL callback asks for) with a looping clip and N one-shots.
void BM_MixBuffer(benchmark::State& state) {
  eng::World world;
  auto& audio = world.subsystem<eng::AudioSystem>();
  audio.setManualMixing(true);
  auto* src = world.createObject("Sound")->addComponent<eng::AudioSource>();
  src->setClip(noise("music", 44100 * 4));
  src->setLoop(true);
  src->setPitch(1.01f);  // the interpolating path
  src->play();
  auto shot = noise("tap", 44100 * 10);
  const int wanted = static_cast<int>(state.range(0)) + 1;
  std::vector<float> out(2 * 1024);
  bench::AllocationCounter count;
  std::uint64_t gameSide = 0;
  for (auto _ : state) {
    if (audio.mixer().activeVoices() < wanted) {  // one-shots ended: start them again, untimed
      state.PauseTiming();
      const auto before = bench::allocationsSoFar();
      audio.update(0);
      for (int i = audio.mixer().activeVoices(); i < wanted; ++i) src->playOneShot(shot, 0.5f);
      audio.mixer().mix(out.data(), 1);
      gameSide += bench::allocationsSoFar() - before;
      state.ResumeTiming();
    }
    audio.mixer().mix(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  if (count.allocations() > gameSide) bench::failAllocating(state, "the mixer allocates");
  state.counters["voices"] = audio.mixer().activeVoices();
  state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_MixBuffer)->Arg(0)->Arg(8)->Arg(32);

// The audio system's once-a-frame work with 50 positional sources in view of a listener.
void BM_AudioFrame(benchmark::State& state) {
  eng::World world;
  auto& audio = world.subsystem<eng::AudioSystem>();
  world.createObject("Listener")->addComponent<eng::AudioListener>();
  auto clip = noise("engine", 44100);
  std::vector<eng::AudioSource*> sources;
  for (int i = 0; i < 50; ++i) {
    auto* go = world.createObject("Car");
    go->transform().setPosition({static_cast<float>(i), 0, 10});
    auto* s = go->addComponent<eng::AudioSource>();
    s->setSpatialBlend(1);
    s->setClip(clip);
    s->setLoop(true);
    s->play();
    sources.push_back(s);
  }
  audio.update(1.0f / 60.0f);
  float t = 0;
  bench::AllocationCounter count;
  for (auto _ : state) {
    t += 0.1f;
    for (auto* s : sources) s->transform().setPosition({t, 0, 10});  // every source moves
    audio.update(1.0f / 60.0f);
  }
  if (count.allocations() > 0) bench::failAllocating(state, "a steady audio frame allocates");
}
BENCHMARK(BM_AudioFrame);

// A frame with a one-shot in it, as a gate passed plays its chime: the sound manager's effects
// source (a child object), the clip known from the level's start, the recording null backend
// of a headless run. After the first pass through the one-shot record's slots nothing may
// allocate: not the record of the one-shot, not the backend's event, not the held clip.
void BM_OneShotFrame(benchmark::State& state) {
  eng::World world;
  auto& audio = world.subsystem<eng::AudioSystem>();
  auto* manager = world.createObject("SoundManager");
  auto* effects = world.createObject("SoundManager Effects");
  effects->transform().setParent(&manager->transform(), false);
  auto* fx = effects->addComponent<eng::AudioSource>();
  auto chime = noise("checkpoint", 44100);
  world.tick(1.0f / 60.0f);
  audio.prepare(chime);
  bench::AllocationCounter count;
  for (auto _ : state) {
    fx->playOneShot(chime);
    audio.update(1.0f / 60.0f);
  }
  if (count.allocations() > 0) bench::failAllocating(state, "a frame with a one-shot allocates");
  state.counters["one_shots"] = static_cast<double>(audio.oneShotSerial());
}
BENCHMARK(BM_OneShotFrame);

}  // namespace
