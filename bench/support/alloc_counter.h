// Counts heap allocations of the whole benchmark program: every bench/*_bench.cpp program is
// linked with alloc_counter.cpp, whose global operator new counts each call.
//
//   AllocationCounter count;        // starts at zero
//   for (auto _ : state) work();
//   if (count.allocations() > 0) bench::failAllocating(state, "allocates in steady state");
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace bench {

// Marks the benchmark failed (no time reported) and makes the whole program exit non-zero
// once it has run every benchmark, so a frame or step that allocates fails the run.
void failAllocating(benchmark::State& state, const char* why);

std::uint64_t allocationsSoFar();  // operator new calls and Bullet heap blocks since the start

// Where allocations come from, when the environment sets ZINDREL_ALLOC_TRACE: after
// armAllocationTrace() the next operator new keeps its call stack (raw return addresses, taken
// without allocating) — with ZINDREL_ALLOC_TRACE=all the next kMaxTracesPerArm of them;
// takeAllocationTraces() hands them over and disarms, and printAllocationTrace() names the
// frames (addr2line) once the measured work is done. A build with -g (RelWithDebInfo) gives
// file and line as well as the function.
//
//   ZINDREL_ALLOC_TRACE=1 build/bench/game_level_bench --benchmark_filter=SteadyFlight
struct AllocationTrace {
  static constexpr int kMaxFrames = 40;
  void* frames[kMaxFrames] = {};
  int depth = 0;
};
constexpr int kMaxTracesPerArm = 16;
bool allocationTracing();  // ZINDREL_ALLOC_TRACE is set
void armAllocationTrace();
int takeAllocationTraces(AllocationTrace* out, int max);  // how many were recorded since arming
// Prints the stack under `heading`, from the allocation up to the world's frame, and returns
// the first frame in the game's own code (function and file:line): the allocation's site.
std::string printAllocationTrace(const AllocationTrace& trace, const std::string& heading);

class AllocationCounter {
 public:
  AllocationCounter() : m_start(allocationsSoFar()) {}
  std::uint64_t allocations() const { return allocationsSoFar() - m_start; }
  void reset() { m_start = allocationsSoFar(); }

 private:
  std::uint64_t m_start;
};

}  // namespace bench
