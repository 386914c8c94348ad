/*
 * Allocates and frees memory from one process-wide set of free lists, where a freed block waits
 * for the next request of its 64-byte size class.
 */
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/Sequence.h"

namespace engine::framepool {

namespace {
// 64-byte size classes up to 4 KiB; larger frames (rare) go to the heap directly.
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 64;

struct FreeNode {
  FreeNode* next;
};

struct Pools {
  FreeNode* heads[kClasses] = {};
  std::size_t allocated = 0;
};

Pools& GetPools() {
  static Pools pools;
  return pools;
}
}  // namespace

void* Allocate(std::size_t size) {
  std::size_t cls = (size + kGranule - 1) / kGranule;
  if (cls == 0) cls = 1;
  // 4032 bytes gives class 63, the last pooled one; 4033 gives 64 and bypasses both the lists and
  // the count.
  if (cls >= kClasses) return ::operator new(size);
  Pools& p = GetPools();
  if (FreeNode* n = p.heads[cls]) {
    p.heads[cls] = n->next;
    return n;
  }
  ++p.allocated;
  return ::operator new(cls * kGranule);
}

void Free(void* ptr, std::size_t size) {
  if (!ptr) return;
  // Must match the rounding in Allocate, or a block could be handed out later as larger than it
  // is.
  std::size_t cls = (size + kGranule - 1) / kGranule;
  if (cls == 0) cls = 1;
  if (cls >= kClasses) {
    ::operator delete(ptr);
    return;
  }
  Pools& p = GetPools();
  auto* n = static_cast<FreeNode*>(ptr);
  n->next = p.heads[cls];
  p.heads[cls] = n;
}

std::size_t BlocksAllocated() { return GetPools().allocated; }

}  // namespace engine::framepool
