// Axis-aligned box, the only volume the solver reasons about: the track is straight and
// obstacles are never rotated, so every collider and the character fit one exactly.
#pragma once

#include <algorithm>

#include "engine/math/Vec.h"

namespace engine::physics {

struct Aabb {
  Vec3 min, max;

  static constexpr Aabb FromCenter(Vec3 center, Vec3 halfExtents) {
    return {center - halfExtents, center + halfExtents};
  }
  static constexpr Aabb Union(const Aabb& a, const Aabb& b) {
    return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y), std::min(a.min.z, b.min.z)},
            {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y), std::max(a.max.z, b.max.z)}};
  }

  constexpr Vec3 Center() const { return (min + max) * 0.5f; }
  constexpr Vec3 HalfExtents() const { return (max - min) * 0.5f; }
  constexpr Aabb Translated(Vec3 d) const { return {min + d, max + d}; }
  constexpr Aabb Expanded(float margin) const {
    return {min - Vec3{margin, margin, margin}, max + Vec3{margin, margin, margin}};
  }

  // Closed intervals: boxes that merely touch overlap, so a coin whose face lies exactly
  // on the edge of a swept volume is still collected.
  constexpr bool Overlaps(const Aabb& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y && min.z <= o.max.z &&
           o.min.z <= max.z;
  }
  constexpr bool Contains(Vec3 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
  }

  constexpr bool operator==(const Aabb&) const = default;
};

}  // namespace engine::physics
