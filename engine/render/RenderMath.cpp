/*
 * Supplies the matrices, camera view and culling tests that drawing and screen queries share.
 * View::Make clamps its input and derives the tangents and matrices once, and the other View
 * methods read those results, so a View needs Make before use. ToViewSpace has z growing forwards,
 * while the matrices follow GL and look down -z.
 */
#include "engine/render/RenderMath.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
      // r = this * o applies o first. Each element is overwritten, so the identity that r starts
      // with does not leak in.
      r.at(row, c) = s;
    }
  return r;
}

Vec4 Mat4::operator*(Vec4 v) const {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
          m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w, m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

Vec3 Mat4::TransformPoint(Vec3 p) const {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vec3 Mat4::TransformVector(Vec3 v) const {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
          m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Mat4 Mat4::Translation(Vec3 t) {
  Mat4 r;
  r.m[12] = t.x;
  r.m[13] = t.y;
  r.m[14] = t.z;
  return r;
}

Mat4 Mat4::Trs(Vec3 position, Quat rotation, Vec3 scale) {
  Mat4 r;
  // The columns are the rotated, scaled axes, so a point is scaled, then rotated, then moved.
  Vec3 cx = rotation * Vec3{scale.x, 0, 0};
  Vec3 cy = rotation * Vec3{0, scale.y, 0};
  Vec3 cz = rotation * Vec3{0, 0, scale.z};
  r.m[0] = cx.x, r.m[1] = cx.y, r.m[2] = cx.z;
  r.m[4] = cy.x, r.m[5] = cy.y, r.m[6] = cy.z;
  r.m[8] = cz.x, r.m[9] = cz.y, r.m[10] = cz.z;
  r.m[12] = position.x, r.m[13] = position.y, r.m[14] = position.z;
  return r;
}

Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float n, float f) {
  Mat4 r;
  float t = 1.0f / std::tan(fovYDegrees * kDeg2Rad * 0.5f);
  r.m[0] = t / aspect;
  r.m[5] = t;
  r.m[10] = (f + n) / (n - f);
  // Makes w the distance ahead, so the divide shrinks far things. With n = 1 and f = 3, z = -1
  // maps to depth -1 and z = -3 to 3 / 3 = 1.
  r.m[11] = -1;
  r.m[14] = 2 * f * n / (n - f);
  r.m[15] = 0;
  return r;
}

Mat4 Mat4::Ortho(float l, float r, float b, float t, float n, float f) {
  Mat4 o;
  o.m[0] = 2 / (r - l);
  o.m[5] = 2 / (t - b);
  o.m[10] = -2 / (f - n);
  o.m[12] = -(r + l) / (r - l);
  o.m[13] = -(t + b) / (t - b);
  o.m[14] = -(f + n) / (f - n);
  return o;
}

Pose Pose::From(Vec3 position, Quat rotation) {
  Pose p;
  p.position = position;
  p.right = (rotation * Vec3::Right()).Normalized();
  p.up = (rotation * Vec3::Up()).Normalized();
  p.forward = (rotation * Vec3::Forward()).Normalized();
  return p;
}

View View::Make(const Pose& pose, float fovYDegrees, float nearClip, float farClip, float width, float height) {
  View v;
  v.pose = pose;
  // The clamps keep the tangent finite and far beyond near, which Perspective divides by.
  v.fovY = std::clamp(fovYDegrees, 1.0f, 179.0f);
  v.nearClip = std::max(nearClip, 1e-4f);
  v.farClip = std::max(farClip, v.nearClip * 1.001f);
  v.aspect = height > 0 ? std::max(width, 1.0f) / height : 1.0f;
  v.tanHalfY = std::tan(v.fovY * kDeg2Rad * 0.5f);
  v.tanHalfX = v.tanHalfY * v.aspect;
  // GL's eye space looks down -z while the world's view direction is +z: the third row
  // is the negated forward axis.
  Mat4& m = v.view;
  const Vec3& r = pose.right;
  const Vec3& u = pose.up;
  const Vec3& f = pose.forward;
  // The last column subtracts the camera's position along each axis, so the camera itself lands at
  // the origin.
  m.at(0, 0) = r.x, m.at(0, 1) = r.y, m.at(0, 2) = r.z, m.at(0, 3) = -Vec3::Dot(r, pose.position);
  m.at(1, 0) = u.x, m.at(1, 1) = u.y, m.at(1, 2) = u.z, m.at(1, 3) = -Vec3::Dot(u, pose.position);
  m.at(2, 0) = -f.x, m.at(2, 1) = -f.y, m.at(2, 2) = -f.z, m.at(2, 3) = Vec3::Dot(f, pose.position);
  v.projection = Mat4::Perspective(v.fovY, v.aspect, v.nearClip, v.farClip);
  v.viewProjection = v.projection * v.view;
  return v;
}

Vec3 View::ToViewSpace(Vec3 world) const {
  Vec3 d = world - pose.position;
  return {Vec3::Dot(d, pose.right), Vec3::Dot(d, pose.up), Vec3::Dot(d, pose.forward)};
}

Vec3 View::WorldToScreen(Vec3 world, float width, float height) const {
  Vec3 p = ToViewSpace(world);
  // A point level with the eye has no projection, so the screen centre stands in for it and the
  // divide is skipped.
  if (std::fabs(p.z) < 1e-8f) return {width * 0.5f, height * 0.5f, p.z};
  float nx = p.x / (p.z * tanHalfX);
  float ny = p.y / (p.z * tanHalfY);
  return {(nx + 1) * 0.5f * width, (ny + 1) * 0.5f * height, p.z};
}

void View::ScreenRay(Vec2 pixel, float width, float height, Vec3& origin, Vec3& direction) const {
  float nx = width > 0 ? pixel.x / width * 2 - 1 : 0;
  float ny = height > 0 ? pixel.y / height * 2 - 1 : 0;
  Vec3 d = pose.forward + pose.right * (nx * tanHalfX) + pose.up * (ny * tanHalfY);
  // d is not yet normalised and its forward part is 1, so d * nearClip ends exactly on the near
  // plane.
  origin = pose.position + d * nearClip;
  direction = d.Normalized();
}

bool View::SphereVisible(Vec3 c, float r) const {
  if (c.z + r < nearClip || c.z - r > farClip) return false;
  // Side planes through the eye; their unit normals are (1, -tan) / |(1, tan)|.
  float kx = 1.0f / std::sqrt(1 + tanHalfX * tanHalfX);
  float ky = 1.0f / std::sqrt(1 + tanHalfY * tanHalfY);
  if ((std::fabs(c.x) - c.z * tanHalfX) * kx > r) return false;
  if ((std::fabs(c.y) - c.z * tanHalfY) * ky > r) return false;
  return true;
}

float BentRadius(Vec2 bend, float depth, float radius) {
  // The slope of bend * depth * depth is 2 * bend * depth, taken at the sphere's far side. Bend
  // 0.001, depth 50 and radius 2 give 0.104, so the radius becomes 2.208.
  float slope = 2 * std::max(std::fabs(bend.x), std::fabs(bend.y)) * (std::fabs(depth) + radius);
  return radius * (1 + slope);
}

}  // namespace engine::render
