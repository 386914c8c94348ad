#include "engine/physics/ConvexPlanes.h"

#include <algorithm>
#include <cmath>

namespace engine::physics {

namespace {

struct RampSlope {
  bool sloped = false;
  float low = 0;    // top height above box.min.y at min z
  float slope = 0;  // rise per unit z
};

RampSlope SlopeOf(const ColliderDesc& c) {
  RampSlope r;
  const float height = c.box.max.y - c.box.min.y;
  const float length = c.box.max.z - c.box.min.z;
  if (c.kind != ShapeKind::Ramp || height <= 0 || length <= 0) return r;
  r.low = std::clamp(c.rampLow, 0.0f, height);
  if (r.low >= height) return r;
  r.sloped = true;
  r.slope = (height - r.low) / length;
  return r;
}

}  // namespace

float SurfaceTopAt(const ColliderDesc& c, float z) {
  const RampSlope r = SlopeOf(c);
  if (!r.sloped) return c.box.max.y;
  const float dz = std::clamp(z, c.box.min.z, c.box.max.z) - c.box.min.z;
  return std::min(c.box.min.y + r.low + r.slope * dz, c.box.max.y);
}

bool ShapeOverlaps(const ColliderDesc& c, const Aabb& box) {
  return c.box.Overlaps(box) && box.min.y <= SurfaceTopAt(c, box.max.z);
}

namespace detail {

ConvexPlanes GrownShape(const ColliderDesc& c, Vec3 h, Vec3 origin) {
  const Vec3 lo = c.box.min - origin;
  const Vec3 hi = c.box.max - origin;
  ConvexPlanes s;
  auto add = [&s](Vec3 n, float d, Face f) { s.planes[size_t(s.count++)] = {n, d, f}; };
  // Floor faces first: on an exact tie between a top and a side, landing wins, which is
  // the forgiving outcome for a runner clipping a roof edge.
  add({0, 1, 0}, hi.y + h.y, Face::PosY);
  const RampSlope r = SlopeOf(c);
  if (r.sloped) {
    // Box bottom y - h.y stays on or above lo.y + low + slope * (front - lo.z), where the
    // box front is z + h.z: the highest point of the slope under the box is at its front.
    const float k = 1.0f / std::sqrt(1.0f + r.slope * r.slope);
    add({0, k, -r.slope * k}, k * (h.y + lo.y + r.low + r.slope * (h.z - lo.z)), Face::Slope);
    s.slope = r.slope;
  }
  add({0, 0, -1}, h.z - lo.z, Face::NegZ);
  add({0, 0, 1}, hi.z + h.z, Face::PosZ);
  add({-1, 0, 0}, h.x - lo.x, Face::NegX);
  add({1, 0, 0}, hi.x + h.x, Face::PosX);
  add({0, -1, 0}, h.y - lo.y, Face::NegY);
  return s;
}

namespace {
// Motions whose cosine with a face normal is below this are treated as parallel to it;
// keeps rounding noise after a slide from registering as a fresh approach.
constexpr float kParallelCos = 1e-5f;
}  // namespace

bool SweepFaces(const ConvexPlanes& shape, Vec3 seg, float skin, FaceHit& hit) {
  const int n = shape.count;
  std::array<float, 7> a{};  // signed distance of the start point to each plane
  std::array<float, 7> b{};  // change of that distance over the segment
  const float parallel = kParallelCos * seg.Length();
  for (int j = 0; j < n; ++j) {
    const Plane& p = shape.planes[size_t(j)];
    a[size_t(j)] = -p.d;
    const float bj = Vec3::Dot(p.n, seg);
    b[size_t(j)] = std::fabs(bj) <= parallel ? 0.0f : bj;
  }
  bool found = false;
  for (int i = 0; i < n; ++i) {
    if (b[size_t(i)] >= 0 || a[size_t(i)] <= -skin) continue;
    float enter = 0, leave = 1;
    bool reachable = true;
    for (int j = 0; j < n && reachable; ++j) {
      const float aj = j == i ? a[size_t(j)] - skin : a[size_t(j)];
      const float bj = b[size_t(j)];
      if (bj == 0) {
        reachable = aj <= 0;
        continue;
      }
      const float t = -aj / bj;
      if (bj < 0)
        enter = std::max(enter, t);
      else
        leave = std::min(leave, t);
      reachable = enter <= leave;
    }
    if (!reachable || (found && enter >= hit.t)) continue;
    hit = {enter, i};
    found = true;
  }
  return found;
}

bool ClipSegment(const ConvexPlanes& shape, Vec3 seg, FaceHit& hit) {
  float enter = -1, leave = 1;
  int plane = -1;
  for (int j = 0; j < shape.count; ++j) {
    const Plane& p = shape.planes[size_t(j)];
    const float aj = -p.d;
    const float bj = Vec3::Dot(p.n, seg);
    if (bj == 0) {
      if (aj > 0) return false;
      continue;
    }
    const float t = -aj / bj;
    if (bj < 0) {
      if (t > enter) {
        enter = t;
        plane = j;
      }
    } else {
      leave = std::min(leave, t);
    }
    if (enter > leave) return false;
  }
  if (leave < 0) return false;
  if (enter < 0) plane = -1;
  hit = {std::max(enter, 0.0f), plane};
  return true;
}

}  // namespace detail
}  // namespace engine::physics
