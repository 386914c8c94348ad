/*
 * Keeps colliders in one array ordered by min.z and reaches them by id in two steps: a binary
 * search in ids_ gives a slot, and sortedOfSlot_ turns the slot into an index. Because ids_ holds
 * slots and not indices, reordering the array touches only the two slot tables, which must stay
 * inverses of each other for live slots. Add, Update and Remove each leave the array sorted and
 * longestZ_ no smaller than the longest collider; FirstReaching relies on both.
 */
#include "engine/physics/BroadPhase.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine::physics {

namespace {

bool SortsBefore(const ColliderDesc& a, const ColliderDesc& b) {
  return a.box.min.z < b.box.min.z || (a.box.min.z == b.box.min.z && a.id < b.id);
}

float ExtentZ(const Aabb& b) { return b.max.z - b.min.z; }

}  // namespace

void BroadPhase::Reserve(std::size_t count) {
  sorted_.reserve(count);
  slotOfSorted_.reserve(count);
  sortedOfSlot_.reserve(count);
  freeSlots_.reserve(count);
  ids_.reserve(count);
}

void BroadPhase::Clear() {
  sorted_.clear();
  slotOfSorted_.clear();
  sortedOfSlot_.clear();
  freeSlots_.clear();
  ids_.clear();
  longestZ_ = 0;
}

const BroadPhase::IdSlot* BroadPhase::FindId(uint32_t id) const {
  auto it = std::lower_bound(ids_.begin(), ids_.end(), id, [](const IdSlot& e, uint32_t v) { return e.id < v; });
  return it != ids_.end() && it->id == id ? &*it : nullptr;
}

// The pointer aims into sorted_, so it holds only until the next change to the set: even moving
// another collider can put a different one there.
const ColliderDesc* BroadPhase::Find(uint32_t id) const {
  const IdSlot* e = FindId(id);
  return e ? &sorted_[sortedOfSlot_[e->slot]] : nullptr;
}

bool BroadPhase::Add(const ColliderDesc& desc) {
  if (desc.id == kNoCollider) return false;
  auto it = std::lower_bound(ids_.begin(), ids_.end(), desc.id, [](const IdSlot& e, uint32_t v) { return e.id < v; });
  if (it != ids_.end() && it->id == desc.id) return false;
  assert(std::isfinite(desc.box.min.z) && std::isfinite(desc.box.max.z));

  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = uint32_t(sortedOfSlot_.size());
    sortedOfSlot_.push_back(0);
  }
  ids_.insert(it, IdSlot{desc.id, slot});
  sorted_.push_back(desc);
  slotOfSorted_.push_back(slot);
  sortedOfSlot_[slot] = uint32_t(sorted_.size() - 1);
  longestZ_ = std::max(longestZ_, ExtentZ(desc.box));
  SiftIntoPlace(sorted_.size() - 1);
  return true;
}

bool BroadPhase::Update(const ColliderDesc& desc) {
  const IdSlot* e = FindId(desc.id);
  if (!e) return false;
  const std::size_t index = sortedOfSlot_[e->slot];
  const float oldExtent = ExtentZ(sorted_[index].box);
  sorted_[index] = desc;
  const float newExtent = ExtentZ(desc.box);
  // A full rescan is needed only when a collider that set the maximum shrinks. With longestZ_ at
  // 40, going from 12 to 10 changes nothing, while going from 40 to 10 looks for the next longest.
  if (newExtent >= longestZ_)
    longestZ_ = newExtent;
  else if (oldExtent >= longestZ_)
    RecomputeLongest();
  SiftIntoPlace(index);
  return true;
}

bool BroadPhase::SetBox(uint32_t id, const Aabb& box) {
  const ColliderDesc* current = Find(id);
  if (!current) return false;
  ColliderDesc moved = *current;
  moved.box = box;
  return Update(moved);
}

bool BroadPhase::Remove(uint32_t id) {
  auto it = std::lower_bound(ids_.begin(), ids_.end(), id, [](const IdSlot& e, uint32_t v) { return e.id < v; });
  if (it == ids_.end() || it->id != id) return false;
  const uint32_t slot = it->slot;
  const std::size_t index = sortedOfSlot_[slot];
  // Must be read before the erase, after which index names the following collider.
  const bool wasLongest = ExtentZ(sorted_[index].box) >= longestZ_;
  EraseSorted(index);
  ids_.erase(it);
  freeSlots_.push_back(slot);
  if (wasLongest) RecomputeLongest();
  return true;
}

void BroadPhase::QueryOverlaps(const Aabb& box, QueryFilter filter, std::vector<uint32_t>& outIds) const {
  outIds.clear();
  ForEachOverlap(box, filter, [&outIds](const ColliderDesc& c) { outIds.push_back(c.id); });
}

std::size_t BroadPhase::FirstReaching(float minZ) const {
  // A collider whose min.z lies below minZ - longestZ_ ends before minZ. The margin only
  // admits a few extra candidates, which the exact test then rejects; it covers the
  // rounding of the subtraction at large z.
  const float margin = 1e-5f * (std::fabs(minZ) + longestZ_) + 1e-5f;
  // With minZ 100 and longestZ_ 20 the search starts just under 80, so a collider spanning 80 to
  // 100 that merely touches the window is kept.
  const float from = minZ - longestZ_ - margin;
  auto it = std::lower_bound(sorted_.begin(), sorted_.end(), from,
                             [](const ColliderDesc& c, float z) { return c.box.min.z < z; });
  return std::size_t(it - sorted_.begin());
}

void BroadPhase::SwapSorted(std::size_t a, std::size_t b) {
  std::swap(sorted_[a], sorted_[b]);
  std::swap(slotOfSorted_[a], slotOfSorted_[b]);
  sortedOfSlot_[slotOfSorted_[a]] = uint32_t(a);
  sortedOfSlot_[slotOfSorted_[b]] = uint32_t(b);
}

// Assumes everything but this one element is in order. At most one of the two loops moves it:
// after a walk towards the front, the element behind it is one it has just passed.
void BroadPhase::SiftIntoPlace(std::size_t index) {
  while (index > 0 && SortsBefore(sorted_[index], sorted_[index - 1])) {
    SwapSorted(index, index - 1);
    --index;
  }
  while (index + 1 < sorted_.size() && SortsBefore(sorted_[index + 1], sorted_[index])) {
    SwapSorted(index, index + 1);
    ++index;
  }
}

void BroadPhase::EraseSorted(std::size_t index) {
  sorted_.erase(sorted_.begin() + std::ptrdiff_t(index));
  slotOfSorted_.erase(slotOfSorted_.begin() + std::ptrdiff_t(index));
  // Everything behind the gap moved down by one, so those slots are renumbered. The erased
  // collider's own slot keeps an old index until Add reuses it.
  for (std::size_t i = index; i < sorted_.size(); ++i) sortedOfSlot_[slotOfSorted_[i]] = uint32_t(i);
}

void BroadPhase::RecomputeLongest() {
  longestZ_ = 0;
  for (const ColliderDesc& c : sorted_) longestZ_ = std::max(longestZ_, ExtentZ(c.box));
}

}  // namespace engine::physics
