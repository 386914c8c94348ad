#include "engine/physics/Raycast.h"

#include <algorithm>

#include "engine/physics/ConvexPlanes.h"

namespace engine::physics {

namespace {
// Callers pass infinity for "unlimited"; a zero direction component times infinity would
// be NaN, so the reach is finite, and far beyond any track.
constexpr float kFarthest = 1e6f;
}  // namespace

std::optional<RayHit> Raycast(const BroadPhase& world, Vec3 origin, Vec3 direction, float maxDistance,
                              QueryFilter filter, uint32_t ignoreId) {
  const Vec3 dir = direction.Normalized();
  if (dir.SqrLength() == 0 || !(maxDistance >= 0)) return std::nullopt;
  const float reach = std::min(maxDistance, kFarthest);
  const Vec3 seg = dir * reach;
  const Aabb bounds = Aabb::Union({origin, origin}, {origin + seg, origin + seg});

  std::optional<RayHit> best;
  world.ForEachOverlap(bounds, filter, [&](const ColliderDesc& c) {
    if (c.id == ignoreId) return;
    const detail::ConvexPlanes shape = detail::GrownShape(c, Vec3::Zero(), origin);
    detail::FaceHit hit;
    if (!detail::ClipSegment(shape, seg, hit)) return;
    const float distance = hit.t * reach;
    if (best && (distance > best->distance || (distance == best->distance && c.id > best->id))) return;
    const Vec3 normal = hit.plane < 0 ? -dir : shape.planes[size_t(hit.plane)].n;
    best = RayHit{c.id, distance, origin + dir * distance, normal};
  });
  return best;
}

}  // namespace engine::physics
