// Plain description of a collider as the solver sees it. The caller owns the meaning of
// an id (tag, entity, ...); the solver only compares ids.
#pragma once

#include <cstdint>

#include "engine/physics/Aabb.h"

namespace engine::physics {

// Never a valid collider id; used for "no collider" in results and "ignore nothing".
inline constexpr uint32_t kNoCollider = 0xFFFFFFFFu;

enum class ShapeKind : uint8_t {
  Box,
  // Solid volume under a top surface that rises linearly along +z: from
  // box.min.y + rampLow at box.min.z to box.max.y at box.max.z. The near face (min z)
  // is a wall of height rampLow, the far face (max z) a wall of the full box height.
  Ramp,
};

enum class QueryFilter : uint8_t { Solids = 1, Triggers = 2, All = 3 };

struct ColliderDesc {
  uint32_t id = kNoCollider;
  Aabb box;  // for a ramp: its bounding box
  ShapeKind kind = ShapeKind::Box;
  bool trigger = false;  // triggers never block; they are only reported by overlap queries
  float rampLow = 0;     // ramp only: top height at min z, above box.min.y; clamped to the box
};

constexpr bool PassesFilter(const ColliderDesc& c, QueryFilter filter) {
  const uint8_t bit = c.trigger ? uint8_t(QueryFilter::Triggers) : uint8_t(QueryFilter::Solids);
  return (uint8_t(filter) & bit) != 0;
}

// Height of the collider's top surface at depth z (z is clamped to the collider's extent).
// A box is flat; a ramp follows its slope.
float SurfaceTopAt(const ColliderDesc& c, float z);

// Exact overlap of the collider's solid volume with `box` (closed, like Aabb::Overlaps):
// for a ramp the region above the slope does not count.
bool ShapeOverlaps(const ColliderDesc& c, const Aabb& box);

}  // namespace engine::physics
