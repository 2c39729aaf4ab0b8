// Bullet's free lists: freed blocks come back for the next request of their size, aligned as
// Bullet asks, and large blocks are not kept.
#include "engine/physics/bullet_memory.h"

#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

TEST(BulletMemory, FreedBlocksAreReusedAlignedAndLargeOnesAreNotKept) {
  if (!eng::phys::bulletMemoryPooled()) GTEST_SKIP() << "sanitizer build: Bullet keeps its own allocator";
  for (int align : {16, 64}) {
    void* a = btAlignedAlloc(200, align);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % static_cast<std::uintptr_t>(align), 0u);
    std::memset(a, 0xab, 200);
    btAlignedFree(a);
    const auto before = eng::phys::bulletMemoryStats();
    void* b = btAlignedAlloc(200, align);
    const auto after = eng::phys::bulletMemoryStats();
    EXPECT_EQ(after.heapAllocations, before.heapAllocations) << "a freed block of the same size is reused";
    EXPECT_EQ(after.reused, before.reused + 1);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % static_cast<std::uintptr_t>(align), 0u);
    btAlignedFree(b);
  }
  const auto held = eng::phys::bulletMemoryStats().pooledBytes;
  void* big = btAlignedAlloc(eng::phys::kMaxPooled * 4, 16);
  std::memset(big, 1, eng::phys::kMaxPooled * 4);
  btAlignedFree(big);
  EXPECT_EQ(eng::phys::bulletMemoryStats().pooledBytes, held) << "large blocks go back to the heap";
}

}  // namespace

namespace {

TEST(BulletMemory, AReserveTopsUpEveryFreeListOnce) {
  if (!eng::phys::bulletMemoryPooled()) GTEST_SKIP() << "sanitizer build: Bullet keeps its own allocator";
  eng::phys::reserveBulletMemory(3, 1);
  const auto before = eng::phys::bulletMemoryStats();
  eng::phys::reserveBulletMemory(3, 1);  // already there: nothing more taken
  EXPECT_EQ(eng::phys::bulletMemoryStats().heapAllocations, before.heapAllocations);
  // Three small blocks of one size and one large one come without the heap.
  void* small[3];
  for (void*& p : small) p = btAlignedAlloc(100, 16);
  void* large = btAlignedAlloc(700, 16);
  EXPECT_EQ(eng::phys::bulletMemoryStats().heapAllocations, before.heapAllocations);
  for (void* p : small) btAlignedFree(p);
  btAlignedFree(large);
}

}  // namespace
