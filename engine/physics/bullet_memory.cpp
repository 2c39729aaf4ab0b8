#include "engine/physics/bullet_memory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <cstdlib>
#include <mutex>
#include <new>

#include "engine/core/sanitizer.h"

namespace eng::phys {
namespace {

constexpr bool kPooled = !kAddressSanitizer;

// Each block starts with a 16-byte header holding its size class (0: not pooled), so the
// block handed out keeps malloc's 16-byte alignment.
constexpr std::size_t kHeader = 16;
constexpr std::size_t kGranule = 16;
constexpr std::size_t kClasses = kMaxPooled / kGranule;  // class k holds blocks of k * 16 bytes

struct FreeBlock {
  FreeBlock* next;
};

struct Pools {
  std::mutex mutex;  // Bullet runs on the game thread; the lock only keeps a stray thread safe
  std::array<FreeBlock*, kClasses + 1> free{};
  BulletMemoryStats stats;
};

Pools& pools() {
  // Built in static storage and never destroyed: Bullet objects may outlive static destructors,
  // and taking it from the heap would count as an allocation of whoever asked first.
  alignas(Pools) static unsigned char storage[sizeof(Pools)];
  static Pools* p = new (storage) Pools;
  return *p;
}

void* allocate(std::size_t size) {
  const std::size_t cls = size <= kMaxPooled ? (size + kGranule - 1) / kGranule : 0;
  Pools& p = pools();
  if (cls != 0) {
    std::lock_guard lock(p.mutex);
    if (FreeBlock* b = p.free[cls]) {
      p.free[cls] = b->next;
      ++p.stats.reused;
      p.stats.pooledBytes -= cls * kGranule;
      return b;
    }
    ++p.stats.heapAllocations;
  } else {
    std::lock_guard lock(p.mutex);
    ++p.stats.heapAllocations;
  }
  auto* raw = static_cast<unsigned char*>(std::malloc(kHeader + (cls != 0 ? cls * kGranule : size)));
  if (!raw) return nullptr;
  *reinterpret_cast<std::size_t*>(raw) = cls;
  return raw + kHeader;
}

void release(void* block) {
  if (!block) return;
  unsigned char* raw = static_cast<unsigned char*>(block) - kHeader;
  const std::size_t cls = *reinterpret_cast<std::size_t*>(raw);
  if (cls == 0) {
    std::free(raw);
    return;
  }
  Pools& p = pools();
  std::lock_guard lock(p.mutex);
  auto* b = static_cast<FreeBlock*>(block);
  b->next = p.free[cls];
  p.free[cls] = b;
  p.stats.pooledBytes += cls * kGranule;
}

[[maybe_unused]] const bool g_installed = [] {
  if (kPooled) btAlignedAllocSetCustom(allocate, release);
  return kPooled;
}();

}  // namespace

void reserveBulletMemory(int small, int large) {
  if (!kPooled) return;
  Pools& p = pools();
  std::lock_guard lock(p.mutex);
  for (std::size_t cls = 1; cls <= kClasses; ++cls) {
    const int want = cls * kGranule <= 256 ? small : large;
    int have = 0;
    for (FreeBlock* b = p.free[cls]; b && have < want; b = b->next) ++have;
    for (; have < want; ++have) {
      auto* raw = static_cast<unsigned char*>(std::malloc(kHeader + cls * kGranule));
      if (!raw) return;
      *reinterpret_cast<std::size_t*>(raw) = cls;
      auto* b = reinterpret_cast<FreeBlock*>(raw + kHeader);
      b->next = p.free[cls];
      p.free[cls] = b;
      ++p.stats.heapAllocations;
      p.stats.pooledBytes += cls * kGranule;
    }
  }
}

BulletMemoryStats bulletMemoryStats() {
  Pools& p = pools();
  std::lock_guard lock(p.mutex);
  return p.stats;
}

bool bulletMemoryPooled() { return g_installed; }

}  // namespace eng::phys
