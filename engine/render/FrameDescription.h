// One frame as plain data: what the frame builder gathered from a world and what a back
// end submits, with no reference back to the scene. Its buffers keep their capacity from
// frame to frame, so a steady scene fills them without allocating.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Batching.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderMath.h"

namespace engine::render {

// A material's values copied for the frame.
struct FrameMaterial {
  Color color, emission, tint;
  Vec2 texScale{1, 1};
  Vec2 bend{};  // the curved-world "_QOffset" (x, y); zero when the material does not bend
  float specular = 0;
  bool unlit = false, transparent = false;
  ProceduralTexture texture = ProceduralTexture::None;
};

struct QuadVertex {
  float x, y, z;
  float u, v;
  uint8_t rgba[4];
};

// A run of quads sampling one interface texture page (kWhitePage: a plain white texel).
struct QuadBatch {
  int page = 0;
  uint32_t first = 0, count = 0;  // quads
};
inline constexpr int kWhitePage = -1;

// Row-major 3x4 model matrix per instance, the layout the instanced vertex attributes read.
inline constexpr size_t kInstanceFloats = 12;
// The view depth the shadow map covers; shadows fade out over its far part.
inline constexpr float kShadowDistance = 70;

struct FrameDescription {
  int width = 0, height = 0;
  bool hasCamera = false;
  View view;
  Vec3 lightDir{0, 1, 0};  // towards the sun
  Color lightColor;
  Color ambient, skyTop, skyHorizon, fogColor;
  float fogStart = 0, fogEnd = 1;

  bool shadows = false;  // a shadow pass runs (a camera, the sun above the horizon, casters)
  int shadowMapSize = 0;
  Mat4 lightViewProj, shadowMatrix;
  float shadowTexel = 0;  // world units per shadow texel

  std::vector<FrameMaterial> materials;
  // kInstanceFloats per instance: the scene pass's instances in batch order, then the
  // shadow pass's from shadowInstanceBase.
  std::vector<float> instances;
  uint32_t shadowInstanceBase = 0;
  std::vector<DrawBatch> batches;  // opaque first, then transparent far to near
  std::vector<DrawBatch> shadowBatches;

  // Four vertices a quad: the 3D texts' glyphs (drawn in the scene's depth), then the
  // interface's (on top, in screen pixels).
  std::vector<QuadVertex> quadVertices;
  std::vector<QuadBatch> textBatches, uiBatches;

  struct Counts {
    int drawCalls = 0;  // every draw of the frame: shadow, scene, sky, texts, interface
    int triangles = 0;
    int instances = 0;  // meshes drawn in the scene pass
  } counts;
};

}  // namespace engine::render
