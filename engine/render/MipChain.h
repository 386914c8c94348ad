// The mip levels of an RGBA8 picture, made on the CPU with a 2x2 box filter. Software
// rasterisers build mipmaps very slowly, so the GL back end uploads these instead of asking
// the driver.
#pragma once

#include <cstdint>
#include <vector>

namespace engine::render {

struct MipLevel {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// Levels 1 .. down to 1x1 of a width x height picture (level 0 is `rgba` itself); each
// level halves both sides (never below 1) and averages the texels it covers, rounding to
// nearest. Fills `levels` afresh; empty for a 1x1 picture or one whose size is wrong.
void BuildMipChain(int width, int height, const std::vector<uint8_t>& rgba, std::vector<MipLevel>& levels);

}  // namespace engine::render
