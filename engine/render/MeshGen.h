// The procedural meshes every MeshRenderer draws: built once on the CPU, centred on the
// origin inside the cube -0.5..0.5, triangles wound counter-clockwise about their outward
// normal (by the right-hand rule on the raw coordinates).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/RenderComponents.h"

namespace engine::render {

struct MeshVertex {
  float px, py, pz;
  float nx, ny, nz;
  float u, v;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;
};

// Shape parameters the unit meshes depend on.
struct MeshShape {
  float rampLow = 0;        // Ramp: top height at the near (-z) end, fraction of the height
  float capsuleAspect = 2;  // Capsule: height over diameter once scaled (>= 1)
};

MeshData GenerateMesh(MeshKind kind, const MeshShape& shape = {});

// Ramps and capsules come in a few fixed variants so every renderer shares a prebuilt
// mesh: rampLow in steps of 1/kRampSteps, capsule aspect 1..kCapsuleMaxAspect in steps of
// 1/kCapsuleStepsPerUnit.
inline constexpr int kRampSteps = 32;
inline constexpr int kCapsuleMaxAspect = 6;
inline constexpr int kCapsuleStepsPerUnit = 4;
inline constexpr int kCapsuleVariants = (kCapsuleMaxAspect - 1) * kCapsuleStepsPerUnit + 1;
int RampVariant(float rampLow);
int CapsuleVariant(float aspect);
float RampLowOfVariant(int variant);
float CapsuleAspectOfVariant(int variant);

}  // namespace engine::render
