/*
 * Gathers trigger contacts as sorted lists and compares two such lists to find the new ones.
 */
#include "engine/physics/Triggers.h"

#include <algorithm>
#include <iterator>

namespace engine::physics {

void FindTriggerContacts(const BroadPhase& world, std::span<const MoverSweep> movers, std::vector<ContactPair>& out) {
  out.clear();
  for (const MoverSweep& m : movers) {
    world.ForEachOverlap(m.swept, QueryFilter::Triggers, [&](const ColliderDesc& c) {
      if (c.id != m.id) out.push_back({m.id, c.id});
    });
  }
  // Sorting puts equal pairs side by side, the only place where unique finds them.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

void NewContacts(std::span<const ContactPair> current, std::span<const ContactPair> previous,
                 std::vector<ContactPair>& out) {
  out.clear();
  // With current (1,5), (1,7) and previous (1,5), only (1,7) comes out.
  std::set_difference(current.begin(), current.end(), previous.begin(), previous.end(), std::back_inserter(out));
}

}  // namespace engine::physics
