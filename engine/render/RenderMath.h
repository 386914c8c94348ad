// Matrices and view maths shared by the renderer and the camera's screen queries; pure
// functions with no GL, so the headless build and the tests use the same numbers.
#pragma once

#include "engine/math/Vec.h"

namespace engine::render {

// Column-major 4x4 matrix (m[column * 4 + row]), the layout GL uniforms take.
struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
  Mat4 operator*(const Mat4& o) const;
  Vec4 operator*(Vec4 v) const;
  Vec3 TransformPoint(Vec3 p) const;  // affine part only (no divide)
  Vec3 TransformVector(Vec3 v) const;
  Vec3 Column(int col) const { return {m[col * 4], m[col * 4 + 1], m[col * 4 + 2]}; }

  static Mat4 Translation(Vec3 t);
  static Mat4 Trs(Vec3 position, Quat rotation, Vec3 scale);
  // GL clip space (depth -1..1) from a GL eye space that looks down -z.
  static Mat4 Perspective(float fovYDegrees, float aspect, float nearClip, float farClip);
  static Mat4 Ortho(float left, float right, float bottom, float top, float nearClip, float farClip);
};

// Where a camera is and where its axes point; forward is the object's +z.
struct Pose {
  Vec3 position;
  Vec3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
  static Pose From(Vec3 position, Quat rotation);
};

// Everything the frame needs to know about the view for one screen size.
struct View {
  Pose pose;
  float fovY = 60, nearClip = 0.3f, farClip = 400, aspect = 1;
  float tanHalfY = 0, tanHalfX = 0;
  Mat4 view, projection, viewProjection;

  static View Make(const Pose& pose, float fovYDegrees, float nearClip, float farClip, float width, float height);
  // x right, y up, z the distance along the view direction.
  Vec3 ToViewSpace(Vec3 world) const;
  // Pixel (origin bottom left) and distance along the view; z <= 0 means behind.
  Vec3 WorldToScreen(Vec3 world, float width, float height) const;
  // The ray from the near plane through a pixel; direction normalised.
  void ScreenRay(Vec2 pixel, float width, float height, Vec3& origin, Vec3& direction) const;
  // Whether a sphere given in view space (see ToViewSpace) may be seen.
  bool SphereVisible(Vec3 centerView, float radius) const;
};

// The curved-world bend at a view depth: the shift in view x and y of a point that far
// along the view, for the material vector (x, y).
inline Vec2 BendAt(Vec2 bend, float depth) { return {bend.x * depth * depth, bend.y * depth * depth}; }

// How much a sphere grows so that it still holds its own geometry after the bend: the
// bend's slope over the sphere's depth range, times the radius.
float BentRadius(Vec2 bend, float depth, float radius);

}  // namespace engine::render
