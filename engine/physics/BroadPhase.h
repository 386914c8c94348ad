// The set of colliders of a scene, kept sorted along the track (z) so that a query only
// walks the colliders of a short z window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/physics/ColliderDesc.h"

namespace engine::physics {

// Colliders live in one array sorted by (box.min.z, id). A query binary-searches the
// first collider that can reach its window and walks until min.z passes the window's
// end. "Can reach" uses the longest z extent present, so the cost of a query grows with
// the longest collider: split very long ground into segments rather than one strip.
//
// Moving a collider re-sorts it in place by neighbour swaps, which is an insertion sort
// step and costs next to nothing when it moved a little along z. The order depends only
// on the current set of colliders, never on the history of calls.
//
// Add, Update and Remove may allocate; queries never do.
class BroadPhase {
 public:
  void Reserve(std::size_t count);
  void Clear();

  // False (and nothing changes) if the id is kNoCollider or already present.
  bool Add(const ColliderDesc& desc);
  // Replaces everything about an existing collider. False if the id is unknown.
  bool Update(const ColliderDesc& desc);
  // Moves or resizes an existing collider. False if the id is unknown.
  bool SetBox(uint32_t id, const Aabb& box);
  bool Remove(uint32_t id);

  const ColliderDesc* Find(uint32_t id) const;
  std::size_t Size() const { return sorted_.size(); }
  // Every collider, in query order.
  std::span<const ColliderDesc> Colliders() const { return sorted_; }

  // Calls fn(const ColliderDesc&) for each collider passing `filter` whose bounding box
  // overlaps `box` (closed intervals), in (min.z, id) order. fn must not modify this.
  template <class Fn>
  void ForEachOverlap(const Aabb& box, QueryFilter filter, Fn&& fn) const {
    const std::size_t n = sorted_.size();
    for (std::size_t i = FirstReaching(box.min.z); i < n; ++i) {
      const ColliderDesc& c = sorted_[i];
      if (c.box.min.z > box.max.z) break;
      if (PassesFilter(c, filter) && c.box.Overlaps(box)) fn(c);
    }
  }

  // Clears `outIds` and fills it with the ids ForEachOverlap would visit. Reusing one
  // vector keeps its storage, so steady-state queries do not allocate.
  void QueryOverlaps(const Aabb& box, QueryFilter filter, std::vector<uint32_t>& outIds) const;

 private:
  struct IdSlot {
    uint32_t id;
    uint32_t slot;
  };

  std::size_t FirstReaching(float minZ) const;
  const IdSlot* FindId(uint32_t id) const;
  void SwapSorted(std::size_t a, std::size_t b);
  void SiftIntoPlace(std::size_t index);
  void EraseSorted(std::size_t index);
  void RecomputeLongest();

  std::vector<ColliderDesc> sorted_;    // by (box.min.z, id)
  std::vector<uint32_t> slotOfSorted_;  // parallel to sorted_
  std::vector<uint32_t> sortedOfSlot_;  // slot -> index in sorted_, stable while live
  std::vector<uint32_t> freeSlots_;
  std::vector<IdSlot> ids_;  // by id
  float longestZ_ = 0;       // upper bound of max.z - min.z over colliders
};

}  // namespace engine::physics
