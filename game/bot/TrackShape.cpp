/*
 * Collects the solids and hurting zones of one look at the track, then answers whether a box
 * touches a zone it has no protection from. The order is Clear, the Add calls, Finish, then Hurts,
 * whose binary search relies on the sorting Finish does. Solids go to the broad phase and play no
 * part in Hurts.
 */
#include "game/bot/TrackShape.h"

#include <algorithm>

namespace brisko::bot {

using engine::physics::Aabb;

TrackShape::TrackShape() {
  solids_.Reserve(256);
  zones_.reserve(1024);
}

void TrackShape::Clear() {
  solids_.Clear();
  zones_.clear();
  longestZone_ = 0;
  nextId_ = 0;
}

void TrackShape::AddSolid(const Aabb& box, bool ramp, float rampLow) {
  engine::physics::ColliderDesc d;
  d.id = nextId_++;
  d.box = box;
  d.kind = ramp ? engine::physics::ShapeKind::Ramp : engine::physics::ShapeKind::Box;
  d.rampLow = rampLow;
  solids_.Add(d);
}

void TrackShape::AddZone(ZoneKind kind, const Aabb& box) {
  zones_.push_back({box, kind});
  // Zones 2 and 30 long leave 30 here, so Hurts begins 30 behind the box and cannot skip a long
  // zone that starts far back.
  longestZone_ = std::max(longestZone_, box.max.z - box.min.z);
}

void TrackShape::Finish() {
  std::sort(zones_.begin(), zones_.end(), [](const Zone& a, const Zone& b) { return a.box.min.z < b.box.min.z; });
}

bool TrackShape::Hurts(const Aabb& box, bool rolling, bool jetpack) const {
  // The first zone that can reach the box: none that starts further back than the
  // longest zone is long.
  const float from = box.min.z - longestZone_;
  auto it = std::lower_bound(zones_.begin(), zones_.end(), from,
                             [](const Zone& z, float value) { return z.box.min.z < value; });
  // Starts only grow from here on, so the first zone starting beyond the box's far end closes the
  // search.
  for (; it != zones_.end() && it->box.min.z <= box.max.z; ++it) {
    if (!it->box.Overlaps(box)) continue;
    switch (it->kind) {
      case ZoneKind::Side: return true;
      case ZoneKind::LargeBarigade:
        if (!rolling && !jetpack) return true;
        break;
      case ZoneKind::TrainFront:
      case ZoneKind::SmallBarigade:
        if (!jetpack) return true;
        break;
    }
  }
  return false;
}

}  // namespace brisko::bot
