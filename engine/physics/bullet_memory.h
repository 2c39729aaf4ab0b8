// Bullet's heap: every allocation Bullet makes goes through size-class free lists kept here.
//
// Bullet frees and re-allocates small blocks as bodies move (broadphase tree nodes moved
// between its stages, predictive contact manifolds for fast bodies, pair-cache entries as
// objects meet and part). With the free lists those blocks are reused, so that once a world
// has warmed up a physics step takes nothing from the system heap. Blocks up to kMaxPooled
// bytes are kept for reuse; larger ones go straight back to the heap.
//
// The hook is installed before main (before any Bullet object can exist) and never changed.
// Sanitizer builds leave Bullet on its own allocator, so that AddressSanitizer still sees
// every block Bullet frees.
#pragma once

#include <cstddef>
#include <cstdint>

namespace eng::phys {

inline constexpr std::size_t kMaxPooled = 1024;

struct BulletMemoryStats {
  std::uint64_t heapAllocations = 0;  // blocks taken from the system heap so far
  std::uint64_t reused = 0;           // requests served from a free list
  std::size_t pooledBytes = 0;        // bytes held in the free lists now
};

BulletMemoryStats bulletMemoryStats();
// Tops up every free list to at least `small` spare blocks (blocks up to 256 bytes) or `large`
// ones (larger pooled blocks), taking them from the heap now: the small arrays Bullet grows
// when two objects first meet (a compound's list of manifolds) then find a block in play.
void reserveBulletMemory(int small, int large);
bool bulletMemoryPooled();  // false in sanitizer builds

}  // namespace eng::phys
