// Counts heap allocations of the whole benchmark program: every bench/*_bench.cpp program is
// linked with alloc_counter.cpp, whose global operator new counts each call.
//
//   AllocationCounter count;        // starts at zero
//   for (auto _ : state) work();
//   if (count.allocations() > 0) bench::failAllocating(state, "allocates in steady state");
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace bench {

// Marks the benchmark failed (no time reported) and makes the whole program exit non-zero
// once it has run every benchmark, so a frame or step that allocates fails the run.
void failAllocating(benchmark::State& state, const char* why);

std::uint64_t allocationsSoFar();  // operator new calls and Bullet heap blocks since the start

class AllocationCounter {
 public:
  AllocationCounter() : m_start(allocationsSoFar()) {}
  std::uint64_t allocations() const { return allocationsSoFar() - m_start; }
  void reset() { m_start = allocationsSoFar(); }

 private:
  std::uint64_t m_start;
};

}  // namespace bench
