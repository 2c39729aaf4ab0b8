// Replaces the global allocation functions with counting ones (malloc underneath), and
// adds the blocks Bullet took from the heap (engine/physics/bullet_memory.h).
//
// They are weak definitions: a benchmark program that brings its own counting operator new
// keeps it, and still links with this file.
#include "bench/support/alloc_counter.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "engine/physics/bullet_memory.h"

namespace {
std::atomic<std::uint64_t> g_allocations{0};

void* allocate(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

void* allocateAligned(std::size_t n, std::align_val_t a) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  const std::size_t align = static_cast<std::size_t>(a);
  const std::size_t size = (n + align - 1) / align * align;
  if (void* p = std::aligned_alloc(align, size ? size : align)) return p;
  throw std::bad_alloc();
}
}  // namespace

#define Z_WEAK __attribute__((weak))

namespace bench {
std::uint64_t allocationsSoFar() {
  return g_allocations.load(std::memory_order_relaxed) + eng::phys::bulletMemoryStats().heapAllocations;
}

void failAllocating(benchmark::State& state, const char* why) {
  state.SkipWithError(why);
  static const bool registered = [] {
    // The benchmark library's main returns 0 for a run with errors: the exit status is set
    // here, after everything else has been printed.
    std::atexit([] {
      std::fflush(nullptr);
      std::_Exit(1);
    });
    return true;
  }();
  (void)registered;
}
}  // namespace bench

Z_WEAK void* operator new(std::size_t n) { return allocate(n); }
Z_WEAK void* operator new[](std::size_t n) { return allocate(n); }
Z_WEAK void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return allocate(n);
  } catch (...) {
    return nullptr;
  }
}
Z_WEAK void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return allocate(n);
  } catch (...) {
    return nullptr;
  }
}
Z_WEAK void* operator new(std::size_t n, std::align_val_t a) { return allocateAligned(n, a); }
Z_WEAK void* operator new[](std::size_t n, std::align_val_t a) { return allocateAligned(n, a); }
Z_WEAK void operator delete(void* p) noexcept { std::free(p); }
Z_WEAK void operator delete[](void* p) noexcept { std::free(p); }
Z_WEAK void operator delete(void* p, std::size_t) noexcept { std::free(p); }
Z_WEAK void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
Z_WEAK void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
Z_WEAK void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
Z_WEAK void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
Z_WEAK void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
