// Peak resident memory of the game itself: the zindrel executable run headless on level 10,
// flown to its end by the autopilot, in a scratch data folder. The figure is the child's peak
// resident set as the kernel counts it (getrusage), so it includes everything the process
// mapped and touched: code, Bullet, every level object, the menus and the sound clips.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/game_flight.h"

extern char** environ;

namespace {

void BM_HeadlessLevel10PeakMemory(benchmark::State& state) {
  for (auto _ : state) {
    bench::ScratchDir dir;
    std::vector<std::string> args = {ZINDREL_EXECUTABLE, "--headless", "--data-dir", dir.path,
                                     "--autopilot",      "--level",    "10"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto t0 = std::chrono::steady_clock::now();
    const int err = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
      state.SkipWithError("cannot start the game executable");
      return;
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
    state.counters["completed"] = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 1 : 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      state.SkipWithError("the headless run did not complete level 10");
  }
}
BENCHMARK(BM_HeadlessLevel10PeakMemory)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
