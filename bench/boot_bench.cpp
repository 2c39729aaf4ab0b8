// Boot to the main menu, headless, from a cold process: the scenes registered, the loader's
// managers and every menu screen made, up to the frame in which the "Menu" scene is loaded and
// the first screen shown. Each boot runs in a fresh child process, because what a boot makes
// once (sprites, sound clips, menu tiles) is kept for the rest of a process and a second boot
// in the same one would find it made.
//
// cpu_ms is the child's own CPU time (user + system) for the boot; frames is how many frames it
// took (the loader waits a little between its steps). wall_ms is the same boot's wall time.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <string>

#include "bench/game_flight.h"

namespace {

struct BootFigures {
  double cpuMs = 0;
  double wallMs = 0;
  int frames = 0;
  bool reached = false;
};

double cpuMsNow() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// In the child: boots and measures.
BootFigures bootOnce() {
  BootFigures f;
  const auto wall0 = std::chrono::steady_clock::now();
  const double cpu0 = cpuMsNow();
  {
    bench::ScratchDir dir;
    eng::log::setConsoleLevel(eng::LogLevel::Warning);
    eng::paths::setDataDir(dir.path);
    eng::random::seed(7);
    eng::World world;
    content::registerScenes(world);
    world.loadScene("Loader");
    for (int i = 0; i < 60 * 30 && world.activeSceneName() != "Menu"; ++i) {
      world.tick(bench::GameFlight::kFrame);
      ++f.frames;
    }
    f.reached = world.activeSceneName() == "Menu";
    f.cpuMs = cpuMsNow() - cpu0;
    f.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count();
  }
  return f;
}

// Runs bootOnce in a child process and reads its figures back through a pipe.
bool bootInChild(BootFigures& out) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    close(fds[0]);
    const BootFigures f = bootOnce();
    const bool ok = write(fds[1], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
    _exit(ok ? 0 : 1);
  }
  close(fds[1]);
  const bool got = read(fds[0], &out, sizeof out) == static_cast<ssize_t>(sizeof out);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_BootToMainMenu(benchmark::State& state) {
  double cpu = 0, wall = 0;
  int frames = 0;
  for (auto _ : state) {
    BootFigures f;
    if (!bootInChild(f) || !f.reached) {
      state.SkipWithError("the boot did not reach the main menu");
      return;
    }
    state.SetIterationTime(f.cpuMs / 1000.0);
    cpu += f.cpuMs;
    wall += f.wallMs;
    frames = f.frames;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["cpu_ms"] = cpu / n;
  state.counters["wall_ms"] = wall / n;
  state.counters["frames"] = frames;
}
BENCHMARK(BM_BootToMainMenu)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
