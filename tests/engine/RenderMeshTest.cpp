// The procedural meshes: well formed, closed, outward facing, inside the unit cube, and the
// shapes their variants promise.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/MeshGen.h"

namespace {

using engine::MeshKind;
using engine::Vec3;
using engine::render::GenerateMesh;
using engine::render::MeshData;
using engine::render::MeshShape;

Vec3 Pos(const engine::render::MeshVertex& v) { return {v.px, v.py, v.pz}; }
Vec3 Normal(const engine::render::MeshVertex& v) { return {v.nx, v.ny, v.nz}; }

// Volume by the divergence theorem: only right for closed meshes wound outward.
double Volume(const MeshData& m) {
  // For each triangle, a · (b × c) is six times the signed volume of the tetrahedron it forms with
  // the origin, hence the division by 6. Triangles facing the origin subtract what lies outside
  // the mesh, so the origin need not be inside. An empty mesh gives 0.
  double sum = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    Vec3 a = Pos(m.vertices[m.indices[i]]), b = Pos(m.vertices[m.indices[i + 1]]),
         c = Pos(m.vertices[m.indices[i + 2]]);
    sum += Vec3::Dot(a, Vec3::Cross(b, c));
  }
  return sum / 6;
}

struct KindCase {
  const char* name;
  MeshKind kind;
  double volume;  // < 0: open surface
  // A fraction of the volume, not an absolute error: 0.02 lets the sphere miss by 2%, because flat
  // facets enclose slightly less than the true curve.
  double tolerance;
  Vec3 extent;  // half size of the bounds
};

constexpr double kPiD = 3.14159265358979;

const KindCase kKinds[] = {
    {"box", MeshKind::Box, 1, 1e-6, {0.5f, 0.5f, 0.5f}},
    {"ramp", MeshKind::Ramp, 0.5, 1e-6, {0.5f, 0.5f, 0.5f}},
    {"cylinder", MeshKind::Cylinder, kPiD / 4, 0.01, {0.5f, 0.5f, 0.5f}},
    {"sphere", MeshKind::Sphere, kPiD / 6, 0.02, {0.5f, 0.5f, 0.5f}},
    // Aspect 2 in a unit cube: hemispheres of radius 0.5 by 0.25, a body 0.5 tall.
    {"capsule", MeshKind::Capsule, kPiD * 0.25 * 0.5 + 4.0 / 3 * kPiD * 0.25 * 0.25, 0.02, {0.5f, 0.5f, 0.5f}},
    {"coin", MeshKind::CoinDisc, -1, 0, {0.5f, 0.5f, 0.5f}},
    {"quad", MeshKind::Quad, -1, 0, {0.5f, 0.5f, 0}},
    {"cone", MeshKind::Cone, kPiD / 12, 0.01, {0.5f, 0.5f, 0.5f}},
    {"torus", MeshKind::Torus, 2 * kPiD* kPiD * 0.35 * 0.15 * 0.15, 0.04, {0.5f, 0.15f, 0.5f}},
};

TEST(RenderMesh, EveryKindIsWellFormed) {
  for (const KindCase& k : kKinds) {
    SCOPED_TRACE(k.name);
    MeshData m = GenerateMesh(k.kind);
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    // The bounds start inside out and beyond the unit cube, so the first vertex within it replaces
    // all six values.
    Vec3 lo{1, 1, 1}, hi{-1, -1, -1};
    for (const auto& v : m.vertices) {
      EXPECT_NEAR(Normal(v).Length(), 1, 1e-5);
      lo = {std::min(lo.x, v.px), std::min(lo.y, v.py), std::min(lo.z, v.pz)};
      hi = {std::max(hi.x, v.px), std::max(hi.y, v.py), std::max(hi.z, v.pz)};
    }
    // This must stop the test on a bad index, because the triangle loop below uses the indices to
    // read vertices without checking.
    for (uint16_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    // Centred, and filling the extents the size maps onto.
    EXPECT_NEAR(hi.x, k.extent.x, 1e-3);
    EXPECT_NEAR(hi.y, k.extent.y, 1e-3);
    EXPECT_NEAR(hi.z, k.extent.z, 1e-3);
    EXPECT_NEAR(lo.x, -k.extent.x, 1e-3);
    EXPECT_NEAR(lo.y, -k.extent.y, 1e-3);
    EXPECT_NEAR(lo.z, -k.extent.z, 1e-3);
    // Each triangle faces the way its vertices' normals say.
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      const auto &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
      // The cross product points to the side from which a, b, c run counter-clockwise. A triangle
      // of no area gives a zero vector with no direction to compare, so its length is checked
      // first.
      Vec3 face = Vec3::Cross(Pos(b) - Pos(a), Pos(c) - Pos(a));
      ASSERT_GT(face.Length(), 0) << "degenerate triangle " << i / 3;
      EXPECT_GT(Vec3::Dot(face, Normal(a) + Normal(b) + Normal(c)), 0) << "triangle " << i / 3;
    }
  }
}

TEST(RenderMesh, ClosedKindsEncloseTheirVolume) {
  for (const KindCase& k : kKinds) {
    if (k.volume < 0) continue;
    SCOPED_TRACE(k.name);
    // The shape fixes what the table assumes: a ramp whose low end has height 0, so half a cube,
    // and a capsule of aspect 2. The other rows give one volume only.
    MeshData m = GenerateMesh(k.kind, {0, 2});
    EXPECT_NEAR(Volume(m), k.volume, k.volume * k.tolerance + 1e-9);
  }
}

TEST(RenderMesh, NormalsPointAwayFromConvexShapes) {
  for (MeshKind kind :
       {MeshKind::Box, MeshKind::Ramp, MeshKind::Cylinder, MeshKind::Sphere, MeshKind::Capsule, MeshKind::Cone}) {
    MeshData m = GenerateMesh(kind, {0.3f, 3});
    // The mean of the vertices lies inside a convex shape, so no outward normal can point back
    // towards it. The torus is left out because normals around its hole do point to the centre.
    // The small negative limit allows for rounding.
    Vec3 centroid{};
    for (const auto& v : m.vertices) centroid += Pos(v);
    centroid = centroid / static_cast<float>(m.vertices.size());
    for (const auto& v : m.vertices)
      EXPECT_GE(Vec3::Dot(Normal(v), Pos(v) - centroid), -1e-5) << "kind " << static_cast<int>(kind);
  }
}

TEST(RenderMesh, CoinIsAFlatDiscFacingZWithARaisedRim) {
  MeshData m = GenerateMesh(MeshKind::CoinDisc);
  // Both start at values that fail the checks below: without a vertex near the axis faceZ stays 1,
  // and without one near the edge rimZ stays 0.
  float faceZ = 1, rimZ = 0;
  for (const auto& v : m.vertices) {
    float r = std::sqrt(v.px * v.px + v.py * v.py);
    if (r < 0.2f) faceZ = std::min(faceZ, std::fabs(v.pz));
    if (r > 0.45f) rimZ = std::max(rimZ, std::fabs(v.pz));
  }
  EXPECT_NEAR(rimZ, 0.5f, 1e-5);
  EXPECT_LT(faceZ, rimZ);  // the face sits below the rim on both sides
  EXPECT_GT(faceZ, 0.1f);
}

TEST(RenderMesh, RampRisesFromItsLowEndToFullHeight) {
  // The side profile is a trapezium, so the volume is the mean of the end heights: low 0.5 puts
  // the near top at y = 0 and gives 0.75. Low 1 is a full box.
  for (float low : {0.0f, 0.25f, 0.5f, 1.0f}) {
    MeshData m = GenerateMesh(MeshKind::Ramp, {low, 2});
    float nearTop = -1, farTop = -1;
    for (const auto& v : m.vertices) {
      if (v.pz < -0.49f) nearTop = std::max(nearTop, v.py);
      if (v.pz > 0.49f) farTop = std::max(farTop, v.py);
    }
    EXPECT_NEAR(nearTop, -0.5f + low, 1e-5) << low;
    EXPECT_NEAR(farTop, 0.5f, 1e-5) << low;
    EXPECT_NEAR(Volume(m), (1 + low) / 2, 1e-5) << low;
  }
}

TEST(RenderMesh, CapsuleEndsAreRoundOnceScaledToTheirAspect) {
  for (float aspect : {1.0f, 2.0f, 3.5f}) {
    MeshData m = GenerateMesh(MeshKind::Capsule, {0, aspect});
    // Aspect 2 gives 0.25, so the cap takes the top quarter of the unit mesh. Aspect 1 gives 0: no
    // body, just a sphere.
    const float capCentre = 0.5f - 0.5f / aspect;  // unit-mesh y of the top cap's centre
    for (const auto& v : m.vertices) {
      if (v.py <= capCentre + 1e-5f) continue;
      // Scaled by (1, aspect, 1), the top cap is a hemisphere of radius 0.5 ...
      Vec3 d{v.px, (v.py - capCentre) * aspect, v.pz};
      EXPECT_NEAR(d.Length(), 0.5f, 1e-4) << aspect;
      // ... and the unit normal, put through the inverse transpose, is its radial direction.
      Vec3 n = Vec3{v.nx, v.ny / aspect, v.nz}.Normalized();
      Vec3 radial = d.Normalized();
      EXPECT_NEAR(Vec3::Dot(n, radial), 1, 1e-4) << aspect;
    }
  }
}

TEST(RenderMesh, VariantsCoverTheirRangeAndClamp) {
  using namespace engine::render;
  EXPECT_EQ(RampVariant(0), 0);
  EXPECT_EQ(RampVariant(1), kRampSteps);
  EXPECT_EQ(RampVariant(-3), 0);
  EXPECT_EQ(RampVariant(7), kRampSteps);
  // The variant is the nearest step, so the value read back may be off by half a step at most.
  EXPECT_NEAR(RampLowOfVariant(RampVariant(0.4f)), 0.4f, 0.5f / kRampSteps);
  EXPECT_EQ(CapsuleVariant(1), 0);
  EXPECT_EQ(CapsuleVariant(0.2f), 0);
  // NaN fails every ordered comparison and converting it to an integer is undefined, so it needs a
  // defined result of its own.
  EXPECT_EQ(CapsuleVariant(std::nanf("")), 0);
  EXPECT_EQ(CapsuleVariant(100), kCapsuleVariants - 1);
  EXPECT_NEAR(CapsuleAspectOfVariant(CapsuleVariant(2.6f)), 2.6f, 0.5f / kCapsuleStepsPerUnit);
}

}  // namespace
