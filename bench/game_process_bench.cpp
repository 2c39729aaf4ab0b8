// The game executable as a player's machine runs it, whole: `zindrel --headless --autopilot
// --level 10` in a scratch data folder, flown to its end, every figure for the whole process
// (start-up, boot, menus, the level build, the flight and the ending).
//
//   x_realtime_cpu  game seconds per second of the child's processor time (user + system): the
//                   whole-process real-time factor, steady on a loaded machine
//   cpu_s, game_s   the two sides of it; game_s is what the run logs as its game time
//   peak_rss_MB     the child's peak resident set as the kernel counts it (getrusage): code,
//                   Bullet, every level object, the menus and the sound clips
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/game_flight.h"

extern char** environ;

namespace {

// The game time from the run's "Headless run: N s of game time ..." line, 0 when missing.
double loggedGameSeconds(const std::string& logPath) {
  std::ifstream in(logPath);
  std::string line;
  const std::string key = "Headless run: ";
  while (std::getline(in, line)) {
    const auto at = line.find(key);
    if (at != std::string::npos) return std::strtod(line.c_str() + at + key.size(), nullptr);
  }
  return 0;
}

void BM_HeadlessLevel10Process(benchmark::State& state) {
  for (auto _ : state) {
    bench::ScratchDir dir;
    const std::string logPath = dir.path + "/stderr.txt";
    std::vector<std::string> args = {ZINDREL_EXECUTABLE, "--headless", "--data-dir", dir.path,
                                     "--autopilot",      "--level",    "10"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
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
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    const double game = loggedGameSeconds(logPath);
    state.counters["cpu_s"] = cpu;
    state.counters["game_s"] = game;
    state.counters["x_realtime_cpu"] = cpu > 0 ? game / cpu : 0;
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      state.SkipWithError("the headless run did not complete level 10");
  }
}
BENCHMARK(BM_HeadlessLevel10Process)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
