// Size-classed free lists of memory blocks that are never given back, for what a running
// game makes and frees over and over (components, coroutine frames): once a pool holds as
// many blocks of a size as the game ever needed at once, it no longer touches the heap.
// Each kind of thing has its own pool, so one kind cannot use up the blocks another kind
// freed and make it allocate later. Main thread only.
#pragma once

#include <cstddef>

namespace engine {

class BlockPool {
 public:
  static constexpr std::size_t kGranule = 64;
  static constexpr std::size_t kClasses = 64;
  // Blocks larger than this come from the heap directly.
  static constexpr std::size_t kLargestPooled = (kClasses - 1) * kGranule;

  void* Allocate(std::size_t size);
  void Free(void* p, std::size_t size);
  // Blocks taken from the heap so far (each is kept for reuse once freed).
  std::size_t BlocksAllocated() const { return allocated_; }

  static BlockPool& Components();
  static BlockPool& Sequences();

 private:
  struct FreeNode {
    FreeNode* next;
  };
  FreeNode* heads_[kClasses] = {};
  std::size_t allocated_ = 0;
};

}  // namespace engine
