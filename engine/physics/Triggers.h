// Trigger contacts of moving colliders, and the bookkeeping that reports each contact
// once when it begins.
#pragma once

#include <compare>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/physics/BroadPhase.h"

namespace engine::physics {

struct ContactPair {
  uint32_t mover = kNoCollider;
  uint32_t trigger = kNoCollider;
  constexpr auto operator<=>(const ContactPair&) const = default;
};

// A collider's motion over one step, as the bounds of everything it passed through: the
// union of its start and end boxes for a straight move, MoveResult::swept for a
// character. A fast step therefore cannot skip a trigger lying between its start and
// end; a diagonal step may also touch triggers near the corners of its bounds.
struct MoverSweep {
  uint32_t id = kNoCollider;
  Aabb swept;
};

// Clears `out`, then fills it with a (mover, trigger) pair for every trigger whose
// bounding box overlaps a mover's swept bounds (closed intervals), sorted ascending with
// no duplicates. A mover never pairs with itself. The order of `movers` does not matter.
void FindTriggerContacts(const BroadPhase& world, std::span<const MoverSweep> movers, std::vector<ContactPair>& out);

// Clears `out`, then fills it with the pairs of `current` missing from `previous`, both
// sorted ascending: the contacts that began this step. Swapping the two arguments gives
// the contacts that ended.
void NewContacts(std::span<const ContactPair> current, std::span<const ContactPair> previous,
                 std::vector<ContactPair>& out);

}  // namespace engine::physics
