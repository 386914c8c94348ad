// The pixels of the procedural textures, drawn by code (no image files). Channels say how
// to shade, not the colour itself, so one texture serves every material of its kind:
//   r: mix from the material colour (0) to its textureTint (1)
//   g: brightness (grain, mortar shade)
//   b: where emission shows (lit windows; 1 everywhere on kinds without a mask)
//   a: coverage (the glow's falloff; 1 elsewhere)
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/RenderComponents.h"

namespace engine::render {

struct TexturePixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // row 0 is v = 0, the bottom of a face
  bool clampToEdge = false;   // sprites such as the glow must not wrap
};

// `size` is the edge in pixels (a power of two); None gives the 1x1 neutral texel.
TexturePixels GenerateTexture(ProceduralTexture kind, int size = 256);

}  // namespace engine::render
