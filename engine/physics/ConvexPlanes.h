// Internal to the physics solver: colliders as sets of half-spaces, and the sweeps over
// them shared by the character controller and ray casts.
#pragma once

#include <array>
#include <cstdint>

#include "engine/physics/ColliderDesc.h"

namespace engine::physics::detail {

enum class Face : uint8_t { PosY, Slope, NegZ, PosZ, NegX, PosX, NegY };

// Inside means Dot(n, p) <= d.
struct Plane {
  Vec3 n;
  float d = 0;
  Face face = Face::PosY;
};

struct ConvexPlanes {
  std::array<Plane, 7> planes{};
  int count = 0;
  float slope = 0;  // rise per unit z of a ramp's top; 0 for a box
};

// The collider grown by a box of `halfExtents` (its Minkowski sum), so that sweeping the
// box becomes sweeping its centre. Planes are expressed relative to `origin` because
// world z grows large along the track and the slope plane would lose precision in
// absolute coordinates.
ConvexPlanes GrownShape(const ColliderDesc& c, Vec3 halfExtents, Vec3 origin);

struct FaceHit {
  float t = 0;  // fraction of the segment
  int plane = -1;
};

// Earliest contact of a point leaving the origin along `seg` with one face of the shape.
// Each face is thickened outwards by `skin` over its own extent only, not around its
// edges: a box sliding at skin height over a seam between two floor tiles touches the
// next tile's top band, never its front face. A face only counts while the motion
// approaches it, and a face the point is already deeper than `skin` behind is ignored,
// so a body that started inside a collider can always leave it.
bool SweepFaces(const ConvexPlanes& shape, Vec3 seg, float skin, FaceHit& hit);

// Entry of a segment from the origin into the shape. plane is -1 when the origin is
// already inside.
bool ClipSegment(const ConvexPlanes& shape, Vec3 seg, FaceHit& hit);

}  // namespace engine::physics::detail
