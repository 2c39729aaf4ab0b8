// Replaces the global allocation functions with counting ones (malloc underneath), and
// adds the blocks Bullet took from the heap (engine/physics/bullet_memory.h).
//
// They are weak definitions: a benchmark program that brings its own counting operator new
// keeps it, and still links with this file.
#include "bench/support/alloc_counter.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "engine/physics/bullet_memory.h"

namespace {
std::atomic<std::uint64_t> g_allocations{0};

std::atomic<bool> g_traceArmed{false};
bench::AllocationTrace g_traces[bench::kMaxTracesPerArm];
int g_traceCount = 0, g_traceLimit = 1;
thread_local bool t_inTrace = false;

void recordTrace() {
  if (!g_traceArmed.load(std::memory_order_relaxed) || t_inTrace) return;
  t_inTrace = true;
  bench::AllocationTrace& t = g_traces[g_traceCount++];
  t.depth = backtrace(t.frames, bench::AllocationTrace::kMaxFrames);
  if (g_traceCount >= g_traceLimit) g_traceArmed.store(false, std::memory_order_relaxed);
  t_inTrace = false;
}

void* allocate(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  recordTrace();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

void* allocateAligned(std::size_t n, std::align_val_t a) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  recordTrace();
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

bool allocationTracing() {
  static const bool on = std::getenv("ZINDREL_ALLOC_TRACE") != nullptr;
  return on;
}

void armAllocationTrace() {
  if (!allocationTracing()) return;
  static const int limit = [] {
    // The first backtrace() loads the unwinder: done here, not inside a measured frame.
    void* frames[2];
    (void)backtrace(frames, 2);
    return std::strcmp(std::getenv("ZINDREL_ALLOC_TRACE"), "all") == 0 ? kMaxTracesPerArm : 1;
  }();
  g_traceLimit = limit;
  g_traceCount = 0;
  g_traceArmed.store(true, std::memory_order_relaxed);
}

int takeAllocationTraces(AllocationTrace* out, int max) {
  g_traceArmed.store(false, std::memory_order_relaxed);
  const int n = std::min(g_traceCount, max);
  for (int i = 0; i < n; ++i) out[i] = g_traces[i];
  g_traceCount = 0;
  return n;
}

namespace {

// "function\nfile:line" lines of addr2line for one address of a loaded file (inlined frames first).
std::string describe(void* address) {
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_fname) return "?";
  // A return address points after the call: step back into it.
  const auto offset = reinterpret_cast<std::uintptr_t>(address) - 1 - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
  char cmd[1400];
  std::snprintf(cmd, sizeof cmd, "addr2line -f -C -i -e '%s' 0x%lx 2>/dev/null", info.dli_fname,
                static_cast<unsigned long>(offset));
  std::string out;
  if (FILE* p = popen(cmd, "r")) {
    char line[2048];
    while (std::fgets(line, sizeof line, p)) out += line;
    pclose(p);
  }
  if (out.empty() || out.rfind("??", 0) == 0) {
    // No line information (a system library): its exported name, if any.
    int status = 0;
    char* name = info.dli_sname ? abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status) : nullptr;
    out = std::string(name ? name : (info.dli_sname ? info.dli_sname : "?")) + "\n" + info.dli_fname + "\n";
    std::free(name);
  }
  return out;
}

bool inGameCode(const std::string& fn, const std::string& fileLine) {
  if (fileLine.rfind("??", 0) == 0) {
    // No line information (a build without -g): any function not of the standard library.
    for (const char* lib : {"std::", "void std::", "__gnu_cxx::", "operator new", "?"})
      if (fn.rfind(lib, 0) == 0) return false;
    return true;
  }
  if (fileLine.find("/usr/") != std::string::npos) return false;
  for (const char* dir : {"/engine/", "/src/", "/content/", "/tools/"})
    if (fileLine.find(dir) != std::string::npos) return true;
  return false;
}

}  // namespace

std::string printAllocationTrace(const AllocationTrace& trace, const std::string& heading) {
  std::printf("%s\n", heading.c_str());
  std::string site;
  for (int i = 1; i < trace.depth; ++i) {  // frame 0 is recordTrace itself
    const std::string lines = describe(trace.frames[i]);
    // Pairs of lines: a function, then its file:line.
    size_t at = 0;
    bool top = false;
    while (at < lines.size()) {
      const size_t e1 = lines.find('\n', at);
      const size_t e2 = e1 == std::string::npos ? std::string::npos : lines.find('\n', e1 + 1);
      const std::string fn = lines.substr(at, e1 - at);
      const std::string where = e1 == std::string::npos ? "" : lines.substr(e1 + 1, e2 - e1 - 1);
      at = e2 == std::string::npos ? lines.size() : e2 + 1;
      if (where.find("alloc_counter.cpp") != std::string::npos) continue;
      std::printf("    %s  (%s)\n", fn.c_str(), where.c_str());
      if (site.empty() && inGameCode(fn, where)) site = fn + "  " + where;
      top = top || fn.find("eng::World::tick") != std::string::npos;
    }
    if (top) break;  // the rest is the benchmark's loop
  }
  return site.empty() ? "(no frame in the game's code)" : site;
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
