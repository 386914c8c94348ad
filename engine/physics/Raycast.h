// Ray casts against colliders, for presses on 3D objects.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/physics/BroadPhase.h"

namespace engine::physics {

struct RayHit {
  uint32_t id = kNoCollider;
  float distance = 0;  // along the normalised direction
  Vec3 point;
  Vec3 normal;  // outward normal of the face hit; minus the direction when starting inside
};

// Nearest collider passing `filter` along the ray within maxDistance (inclusive; infinity
// and anything past a million units mean a million units), or none.
// Ramps are hit on their slope, not their bounding box. A collider containing the origin
// is hit at distance 0. Equal distances go to the smaller id. `direction` need not be
// normalised; a zero direction hits nothing.
std::optional<RayHit> Raycast(const BroadPhase& world, Vec3 origin, Vec3 direction, float maxDistance,
                              QueryFilter filter = QueryFilter::All, uint32_t ignoreId = kNoCollider);

}  // namespace engine::physics
