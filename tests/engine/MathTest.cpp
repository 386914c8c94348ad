/*
 * Pins down the vector and quaternion helpers: angles in degrees, capped steps, Euler conversion
 * and the direction of rotation.
 */
#include <gtest/gtest.h>

#include "engine/math/Vec.h"

using engine::Quat;
using engine::Vec2;
using engine::Vec3;

TEST(Math, AngleBetweenVectors) {
  EXPECT_FLOAT_EQ(Vec2::Angle({-1, 0}, {-5, 0}), 0.0f);
  EXPECT_FLOAT_EQ(Vec2::Angle({-1, 0}, {5, 0}), 180.0f);
  EXPECT_NEAR(Vec2::Angle({-1, 0}, {0, 3}), 90.0f, 1e-4f);
}

TEST(Math, MoveTowardsStopsOnTarget) {
  Vec3 r = Vec3::MoveTowards({0, 0, 0}, {3, 4, 0}, 10.0f);
  EXPECT_EQ(r, Vec3(3, 4, 0));
  // The distance is 5, so a step of 2.5 goes halfway; the step of 10 above stopped at the target.
  r = Vec3::MoveTowards({0, 0, 0}, {3, 4, 0}, 2.5f);
  EXPECT_NEAR(r.x, 1.5f, 1e-6f);
  EXPECT_NEAR(r.y, 2.0f, 1e-6f);
}

TEST(Math, EulerRoundTrip) {
  Quat q = Quat::Euler({10, 20, 30});
  Vec3 e = q.EulerAngles();
  EXPECT_NEAR(e.x, 10, 1e-3);
  EXPECT_NEAR(e.y, 20, 1e-3);
  EXPECT_NEAR(e.z, 30, 1e-3);
  Vec3 v = Quat::AngleAxis(90, Vec3::Up()) * Vec3::Forward();
  EXPECT_NEAR(v.x, 1, 1e-6);
  EXPECT_NEAR(v.z, 0, 1e-6);
}
