/*
 * Hands out memory blocks by 64-byte size class, reusing the most recently freed block of a class
 * and going to the heap when its list is empty.
 */
#include "engine/core/BlockPool.h"

#include <new>

namespace engine {

namespace {
std::size_t ClassOf(std::size_t size) {
  // Rounds up: 65 bytes gives class 2, a 128-byte block.
  std::size_t cls = (size + BlockPool::kGranule - 1) / BlockPool::kGranule;
  return cls == 0 ? 1 : cls;
}
}  // namespace

BlockPool& BlockPool::Components() {
  static BlockPool pool;
  return pool;
}

BlockPool& BlockPool::Sequences() {
  static BlockPool pool;
  return pool;
}

void* BlockPool::Allocate(std::size_t size) {
  const std::size_t cls = ClassOf(size);
  if (cls >= kClasses) return ::operator new(size);
  if (FreeNode* n = heads_[cls]) {
    heads_[cls] = n->next;
    return n;
  }
  ++allocated_;
  return ::operator new(cls* kGranule);
}

void BlockPool::Free(void* p, std::size_t size) {
  if (!p) return;
  // The size must fall in the class it had in Allocate, or the block joins the wrong list.
  const std::size_t cls = ClassOf(size);
  if (cls >= kClasses) {
    ::operator delete(p);
    return;
  }
  auto* n = static_cast<FreeNode*>(p);
  n->next = heads_[cls];
  heads_[cls] = n;
}

}  // namespace engine
