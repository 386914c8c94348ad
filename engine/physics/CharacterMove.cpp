#include "engine/physics/CharacterMove.h"

#include <algorithm>

#include "engine/physics/ConvexPlanes.h"

namespace engine::physics {

namespace {

using detail::Face;

// Motions shorter than this cannot move a float position at track distances anyway.
constexpr float kMinMove = 1e-6f;

struct Contact {
  float t = 0;
  Face face = Face::PosY;
  const ColliderDesc* collider = nullptr;
  float slope = 0;
};

// Centre positions for which the box stands over a ramp's slope, and its rise per z.
struct Ride {
  bool active = false;
  float slope = 0;
  float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
};

class Mover {
 public:
  Mover(const BroadPhase& world, const CharacterBody& body, const MoveSettings& settings)
      : world_(world),
        half_(body.halfExtents),
        self_(body.selfId),
        skin_(std::max(settings.skinWidth, 0.0f)),
        position_(body.position),
        swept_(Aabb::FromCenter(body.position, body.halfExtents)) {}

  Vec3 Position() const { return position_; }
  const Aabb& Swept() const { return swept_; }

  void MoveBy(Vec3 d) {
    position_ += d;
    swept_ = Aabb::Union(swept_, Aabb::FromCenter(position_, half_));
  }

  // Earliest contact of the box moving by `seg` from where it is.
  bool Sweep(Vec3 seg, Contact& out) const {
    const Aabb from = Aabb::FromCenter(position_, half_);
    const Aabb region = Aabb::Union(from, from.Translated(seg)).Expanded(2 * skin_);
    bool found = false;
    world_.ForEachOverlap(region, QueryFilter::Solids, [&](const ColliderDesc& c) {
      if (c.id == self_) return;
      const detail::ConvexPlanes shape = detail::GrownShape(c, half_, position_);
      detail::FaceHit hit;
      if (!detail::SweepFaces(shape, seg, skin_, hit)) return;
      if (found && hit.t >= out.t) return;
      out = {hit.t, shape.planes[size_t(hit.plane)].face, &c, shape.slope};
      found = true;
    });
    return found;
  }

  // Lifts the box onto the collider it ran into, if that edge is low enough and the
  // space above is free.
  bool TryStepUp(const ColliderDesc& c, float stepOffset) {
    if (stepOffset <= 0) return false;
    const float rise = SurfaceTopAt(c, position_.z + half_.z) - (position_.y - half_.y);
    if (rise > stepOffset) return false;
    const Vec3 lift{0, std::max(rise, 0.0f) + skin_, 0};
    Contact blocked;
    if (Sweep(lift, blocked)) return false;
    MoveBy(lift);
    return true;
  }

  Ride RideOn(const ColliderDesc& ramp, float slope) const {
    return {true,
            slope,
            ramp.box.min.x - half_.x,
            ramp.box.max.x + half_.x,
            ramp.box.min.z - half_.z,
            ramp.box.max.z - half_.z};
  }

 private:
  const BroadPhase& world_;
  Vec3 half_;
  uint32_t self_;
  float skin_;
  Vec3 position_;
  Aabb swept_;
};

// On a ramp the vertical part of the motion is raised to follow the slope.
Vec3 AlongRide(Vec3 r, const Ride& ride) {
  if (ride.active) r.y = std::max(r.y, ride.slope * r.z);
  return r;
}

// Fraction of `seg` after which the box no longer stands over the ramp.
float RideFraction(Vec3 p, Vec3 seg, const Ride& ride) {
  float f = 1;
  auto limit = [&f](float pos, float d, float lo, float hi) {
    if (d > 0) f = std::min(f, (hi - pos) / d);
    if (d < 0) f = std::min(f, (lo - pos) / d);
  };
  limit(p.x, seg.x, ride.minX, ride.maxX);
  limit(p.z, seg.z, ride.minZ, ride.maxZ);
  return std::max(f, 0.0f);
}

bool IsFloor(Face f) { return f == Face::PosY || f == Face::Slope; }

}  // namespace

MoveResult MoveCharacter(const BroadPhase& world, const CharacterBody& body, Vec3 delta, const MoveSettings& settings) {
  Mover mover(world, body, settings);
  MoveResult result;
  auto touchFloor = [&result](const Contact& c) {
    result.grounded = true;
    result.flags |= CollidedBelow;
    result.groundId = c.collider->id;
  };

  // `r` is the motion still wanted, as asked; what is swept is `r` bent onto a ramp.
  Vec3 r = delta;
  Ride ride;
  for (int iteration = 0; iteration < settings.maxIterations; ++iteration) {
    const Vec3 wanted = AlongRide(r, ride);
    // The first sweep runs for any non-zero delta: a press of a micron into the floor
    // must still find the floor, or a character standing still would flicker airborne.
    if (wanted == Vec3::Zero() || (iteration > 0 && wanted.SqrLength() <= kMinMove * kMinMove)) break;
    const float fraction = ride.active ? RideFraction(mover.Position(), wanted, ride) : 1.0f;
    const Vec3 seg = wanted * fraction;
    Contact c;
    if (seg == Vec3::Zero() || !mover.Sweep(seg, c)) {
      mover.MoveBy(seg);
      r = r * (1 - fraction);
      ride.active = false;  // either the whole motion is done or the box left the ramp
      continue;
    }
    mover.MoveBy(seg * c.t);
    r = r * (1 - fraction * c.t);

    switch (c.face) {
      case Face::PosY:
        touchFloor(c);
        r.y = std::max(r.y, 0.0f);
        break;
      case Face::Slope:
        touchFloor(c);
        ride = mover.RideOn(*c.collider, c.slope);
        break;
      case Face::NegY:
        result.flags |= CollidedAbove;
        r.y = std::min(r.y, 0.0f);
        // Climbing the slope would push straight back into the ceiling: wedged.
        if (ride.active && r.z > 0) r.z = 0;
        break;
      default:
        if (mover.TryStepUp(*c.collider, settings.stepOffset)) break;
        result.flags |= CollidedSides;
        if (c.face == Face::NegX) r.x = std::min(r.x, 0.0f);
        if (c.face == Face::PosX) r.x = std::max(r.x, 0.0f);
        if (c.face == Face::NegZ) r.z = std::min(r.z, 0.0f);
        if (c.face == Face::PosZ) r.z = std::max(r.z, 0.0f);
        break;
    }
  }

  // Probing even after a floor was touched: that floor may have been left since, over a
  // kerb, and the probe also names the floor under the final position.
  if (settings.snapDistance > 0 && (body.grounded || result.grounded) && delta.y <= 0) {
    const Vec3 down{0, -settings.snapDistance, 0};
    Contact c;
    if (mover.Sweep(down, c) && IsFloor(c.face)) {
      mover.MoveBy(down * c.t);
      touchFloor(c);
    }
  }

  result.position = mover.Position();
  result.swept = mover.Swept();
  return result;
}

}  // namespace engine::physics
