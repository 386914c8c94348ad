// Camera screen queries and the view maths the renderer draws with.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderMath.h"

namespace {

using engine::Camera;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;
using engine::render::Mat4;
using engine::render::Pose;
using engine::render::View;

// Checks the camera's conversions between world points, screen points and rays by comparing them
// with each other, with plain trigonometry and with the View matrix built from the same pose and
// clip planes. The fixture gives each camera test a fresh world, which also lets the choice of
// main camera be tested by tag and activation. The RenderView tests need no world: they call
// sphere culling, depth bending and matrix composition directly with numbers that can be worked
// out by hand.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class RenderCamera : public ::testing::Test {
 protected:
  // The default tag makes the new camera a candidate for the main camera; pass another tag to test
  // the fallback. The object belongs to the fixture's world, so the pointer must not be deleted by
  // a test.
  Camera* MakeCamera(Vec3 position, Vec3 euler, const char* tag = "MainCamera") {
    engine::GameObject* o = world.CreateObject("Camera");
    o->SetTag(tag);
    o->transform().SetPosition(position);
    o->transform().SetRotation(Quat::Euler(euler));
    return o->AddComponent<Camera>();
  }
  engine::World world;
};

TEST_F(RenderCamera, RayThroughScreenCentreIsTheCameraForward) {
  const Vec3 euler{14, -30, 5};
  Camera* cam = MakeCamera({3, 9, -14}, euler);
  const Vec2 screen{540, 960};
  // (270, 480) is half of 540 by 960, the one point whose ray has no sideways or vertical tilt
  // from the view axis.
  Camera::Ray ray = cam->ScreenPointToRay({270, 480}, screen);
  Vec3 forward = Quat::Euler(euler) * Vec3::Forward();
  ExpectNear(ray.direction, forward);
  // The ray starts on the near plane.
  ExpectNear(ray.origin, Vec3{3, 9, -14} + forward * cam->nearClip);
}

TEST_F(RenderCamera, ScreenEdgesSpanTheFieldOfView) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  cam->fieldOfView = 60;
  // Screen y grows upwards: y = 200 on a screen 200 high is the top edge, where the ray rises by
  // half of the 60 degree field of view.
  Camera::Ray top = cam->ScreenPointToRay({50, 200}, {100, 200});
  EXPECT_NEAR(std::atan2(top.direction.y, top.direction.z) * engine::kRad2Deg, 30, 1e-3);
  Camera::Ray right = cam->ScreenPointToRay({100, 100}, {100, 200});
  // Half as wide as tall: tan(half horizontal) = tan(30 deg) / 2.
  EXPECT_NEAR(right.direction.x / right.direction.z, std::tan(30 * engine::kDeg2Rad) / 2, 1e-5);
}

TEST_F(RenderCamera, ProjectedPointUnprojectsOntoItsRay) {
  Camera* cam = MakeCamera({1, 9, -14}, {14, 10, 0});
  const Vec2 screen{540, 960};
  const Vec3 points[] = {{0, 0, 0}, {-7, 1.5f, 40}, {7, 3, 120}, {2, 20, 5}, {-20, -3, 300}};
  for (Vec3 p : points) {
    Vec3 s = cam->WorldToScreenPoint(p, screen);
    Camera::Ray ray = cam->ScreenPointToRay({s.x, s.y}, screen);
    // z is the distance along the view, so the point is where the ray reaches that depth.
    Vec3 forward = cam->transform().rotation() * Vec3::Forward();
    // The ray starts on the near plane, so s.z - nearClip of depth is left to cover. Dividing by
    // the cosine between ray and view axis turns that depth into length along the slanted ray: 8
    // units of depth at a cosine of 0.8 take 10 units of ray.
    float along = (s.z - cam->nearClip) / Vec3::Dot(ray.direction, forward);
    // The tolerance grows with depth because float error does: 0.004 at depth 50, 0.014 at depth
    // 300.
    ExpectNear(ray.origin + ray.direction * along, p, 2e-3f * (1 + s.z / 50));
  }
}

TEST_F(RenderCamera, ScreenPointsMatchTheMatrixTheRendererDraws) {
  Camera* cam = MakeCamera({0, 9, -14}, {14, 0, 0});
  const float w = 540, h = 960;
  View v = View::Make(Pose::From(cam->transform().position(), cam->transform().rotation()), cam->fieldOfView,
                      cam->nearClip, cam->farClip, w, h);
  for (Vec3 p : {Vec3{0, 0, 10}, Vec3{-7, 2, 60}, Vec3{7, 8, 250}}) {
    engine::Vec4 clip = v.viewProjection * engine::Vec4{p.x, p.y, p.z, 1};
    Vec3 s = cam->WorldToScreenPoint(p, {w, h});
    // Dividing by w gives -1 to 1 across the picture, which is then mapped to pixels: 0 becomes
    // 270 of 540.
    EXPECT_NEAR((clip.x / clip.w + 1) / 2 * w, s.x, 1e-2);
    EXPECT_NEAR((clip.y / clip.w + 1) / 2 * h, s.y, 1e-2);
    EXPECT_NEAR(clip.w, s.z, 1e-3);  // GL's w is the view depth too
    EXPECT_GT(clip.z / clip.w, -1);
    EXPECT_LT(clip.z / clip.w, 1);
  }
}

TEST_F(RenderCamera, MainPrefersAnActiveTaggedCamera) {
  Camera* untagged = MakeCamera({}, {}, "Untagged");
  EXPECT_EQ(Camera::mainOf(world), untagged);
  Camera* tagged = MakeCamera({}, {});
  // The tagged camera wins although it was created second.
  EXPECT_EQ(Camera::mainOf(world), tagged);
  EXPECT_EQ(Camera::main(), tagged);
  // Deactivating the tagged camera brings back the untagged one; with both inactive the result is
  // null.
  tagged->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::mainOf(world), untagged);
  untagged->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::mainOf(world), nullptr);
}

// One row of the culling table; the text is printed when its row fails, since all rows run in one
// loop.
struct SphereCase {
  const char* what;
  Vec3 centre;  // view space: x right, y up, z depth
  float radius;
  bool visible;
};

TEST(RenderView, SphereCulling) {
  // With 90 degrees and a square picture, the side planes lie where |x| or |y| equals depth. At
  // depth 10, a centre at x = -12 is 2 / sqrt(2) = 1.41 outside, beyond its radius of 1, while x =
  // -10.5 is only 0.35 outside and still overlaps.
  View v = View::Make(Pose{}, 90, 1, 100, 100, 100);  // 45 degrees each side
  const SphereCase cases[] = {
      {"ahead", {0, 0, 50}, 1, true},
      {"behind", {0, 0, -5}, 1, false},
      {"behind but reaching the near plane", {0, 0, -0.5f}, 2, true},
      {"past the far plane", {0, 0, 102}, 1, false},
      {"touching the far plane", {0, 0, 100.5f}, 1, true},
      {"left, outside", {-12, 0, 10}, 1, false},
      {"left, overlapping the side plane", {-10.5f, 0, 10}, 1, true},
      {"above, outside", {0, 12, 10}, 1, false},
      {"below, overlapping", {0, -10.5f, 10}, 1, true},
  };
  for (const SphereCase& c : cases) EXPECT_EQ(v.SphereVisible(c.centre, c.radius), c.visible) << c.what;
}

TEST(RenderView, BendGrowsWithTheSquareOfDepth) {
  const Vec2 q{0.001f, -0.0009f};
  Vec2 at100 = engine::render::BendAt(q, 100), at200 = engine::render::BendAt(q, 200);
  // 0.001 * 100^2 = 10 and -0.0009 * 100^2 = -9.
  EXPECT_NEAR(at100.x, 10, 1e-4);
  EXPECT_NEAR(at100.y, -9, 1e-4);
  EXPECT_NEAR(at200.y / at100.y, 4, 1e-5);
  // A bent sphere must still hold its geometry: its ends move apart by the bend's slope.
  const float depth = 150, r = 10;
  Vec2 nearEnd = engine::render::BendAt(q, depth - r), farEnd = engine::render::BendAt(q, depth + r);
  // The ends at depths 140 and 160 bend by 19.6 and 25.6, so half their difference adds 3 to the
  // radius of 10.
  float spread = std::fabs(farEnd.x - nearEnd.x) / 2;
  EXPECT_GE(engine::render::BentRadius(q, depth, r), r + spread);
  EXPECT_FLOAT_EQ(engine::render::BentRadius({0, 0}, depth, r), r);
}

TEST(RenderView, TrsPlacesScalesAndTurns) {
  Mat4 m = Mat4::Trs({1, 2, 3}, Quat::Euler({0, 90, 0}), {2, 3, 4});
  ExpectNear(m.TransformPoint({0, 0, 0}), {1, 2, 3});
  ExpectNear(m.TransformPoint({0, 0, 1}), {1 + 4, 2, 3});  // +z turns to +x, scaled by 4
  ExpectNear(m.TransformPoint({0, 1, 0}), {1, 2 + 3, 3});
  // The right-hand matrix applies first: (1, 0, 0) is scaled to 2, turned to -z and placed at (1,
  // 2, 1), and only then moved 5 along x.
  Mat4 composed = Mat4::Translation({5, 0, 0}) * m;
  ExpectNear(composed.TransformPoint({1, 0, 0}), {1 + 5, 2, 3 - 2});
}

}  // namespace
